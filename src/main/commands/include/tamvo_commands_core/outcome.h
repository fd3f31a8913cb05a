// A command step's result: a value, or the error text that the page receives.
#pragma once

#include <string>
#include <utility>

#include "base/result.h"

namespace tamvo::commands {

template <class T>
class [[nodiscard]] Outcome : public base::Result<T, std::string> {
 public:
  using base::Result<T, std::string>::Result;
  Outcome() = default;  // the void form's success; deleted for a value
  static Outcome failure(std::string error) { return base::failure(std::move(error)); }
};

}  // namespace tamvo::commands
