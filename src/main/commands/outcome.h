// A command step's result: a value, or the error text that the page receives.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tamvo::commands {

template <class T>
class Outcome {
 public:
  Outcome(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  static Outcome failure(std::string error) {
    Outcome o;
    o.error_ = std::move(error);
    return o;
  }
  bool ok() const { return value_.has_value(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Outcome() = default;
  std::optional<T> value_;
  std::string error_;
};

template <>
class Outcome<void> {
 public:
  Outcome() = default;
  static Outcome failure(std::string error) {
    Outcome o;
    o.failed_ = true;
    o.error_ = std::move(error);
    return o;
  }
  bool ok() const { return !failed_; }
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

// The operating system's description of an errno value.
std::string os_error_text(int error_number);

}  // namespace tamvo::commands
