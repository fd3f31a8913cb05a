#pragma once

#include <string>
#include <string_view>

namespace shell {

// A window-label pattern: matches a whole label, case-sensitively; "*" stands for any run of
// characters, the empty run included. Every other character stands for itself.
class LabelPattern {
 public:
  explicit LabelPattern(std::string pattern) : text_(std::move(pattern)) {}

  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace shell
