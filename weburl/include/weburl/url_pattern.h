#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "weburl/url.h"

namespace weburl {

// An address pattern in URL Pattern constructor-string form, limited to a literal scheme and a
// host in which "*" stands for any run of characters: "https://app.example",
// "https://*.example". A path of "/" and an empty query or fragment are accepted and, like the
// components the text leaves out (user name, password, port, path, query, fragment), match
// anything. Other forms are refused when compiled.
class UrlPattern {
 public:
  static std::optional<UrlPattern> compile(std::string_view text, std::string* error);

  bool matches(const Url& url) const;
  const std::string& text() const { return text_; }

 private:
  UrlPattern() = default;

  std::string text_;
  std::string scheme_;
  std::string host_;  // lower-cased, '*' is the wildcard
};

}  // namespace weburl
