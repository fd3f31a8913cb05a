// A command's answer, and settling the page's promise with it.
#pragma once

#include <type_traits>
#include <utility>

#include "base/result.h"
#include "shell/invoke.h"

namespace tamvo::core {

// The JSON value the page's promise resolves with, or the error text it rejects with.
using Answer = shell::Answer;

// A step's result as the command's answer: its value as JSON (null for a step without one), or
// its error text.
template <class T>
Answer to_answer(const base::Result<T>& result) {
  if (!result) return base::failure(result.error());
  if constexpr (std::is_void_v<T>) {
    return shell::Json();
  } else {
    return shell::Json(result.value());
  }
}

inline void answer(const shell::Responder& responder, Answer result) {
  if (result) {
    responder.resolve(std::move(result).value());
  } else {
    responder.reject(result.error());
  }
}

}  // namespace tamvo::core
