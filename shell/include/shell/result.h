// Value-or-error results of the window shell: the base result with the shell's error type.
#pragma once

#include <string>
#include <utility>

#include "base/result.h"

namespace shell {

// The display text of a failure.
struct Error {
  std::string message;
};

// A value or an Error; an Error converts to a failed result directly, as the shell's code
// returns them.
template <class T>
class [[nodiscard]] Result : public base::Result<T, Error> {
 public:
  using base::Result<T, Error>::Result;
  Result() = default;  // the void form's success; deleted for a value
  Result(Error error) : base::Result<T, Error>(base::failure(std::move(error))) {}  // NOLINT
};

}  // namespace shell
