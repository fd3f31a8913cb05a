// Where the shell's results meet the application's, whose error is the text itself.
#pragma once

#include <type_traits>
#include <utility>

#include "base/result.h"
#include "shell/result.h"

namespace tamvo::core {

// A shell call's result, its error as its message.
template <class T>
base::Result<T> from_shell(shell::Result<T> result) {
  if (!result) return base::failure(result.error().message);
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(result).value();
  }
}

// The application's answer to a shell hook.
inline shell::Result<void> to_shell(const base::Result<void>& result) {
  if (!result) return shell::Error{result.error()};
  return {};
}

}  // namespace tamvo::core
