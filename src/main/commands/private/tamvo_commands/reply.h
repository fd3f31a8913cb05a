// Answering a page call from a command step's outcome.
#pragma once

#include "base/result.h"
#include "shell/invoke.h"
#include "shell/result.h"

namespace tamvo::commands {

inline void reject(const shell::Invoke& call, std::string error) {
  call.responder().reject(std::move(error));
}

// Resolves with null, or rejects with the step's error text.
inline void answer_null(const shell::Invoke& call, const base::Result<void>& outcome) {
  if (outcome.ok()) {
    call.responder().resolve(nullptr);
  } else {
    reject(call, outcome.error());
  }
}

inline void answer_null(const shell::Invoke& call, const shell::Result<void>& result) {
  if (result.ok()) {
    call.responder().resolve(nullptr);
  } else {
    reject(call, result.error().message);
  }
}

}  // namespace tamvo::commands
