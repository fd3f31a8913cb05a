#include "weburl/url_pattern.h"

#include "base/glob.h"

#include "chars.h"

namespace weburl {
namespace {

bool is_scheme(std::string_view s) {
  if (s.empty() || !detail::is_alpha(s[0])) return false;
  for (char c : s) {
    if (!detail::is_alpha(c) && !detail::is_digit(c) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return true;
}

void refuse(std::string* error, const char* why) {
  if (error) *error = why;
}

}  // namespace

std::optional<UrlPattern> UrlPattern::compile(std::string_view text, std::string* error) {
  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos) {
    refuse(error, "url pattern needs a scheme and a host, as in \"https://host\"");
    return std::nullopt;
  }
  const std::string_view scheme = text.substr(0, separator);
  if (!is_scheme(scheme)) {
    refuse(error, "url pattern scheme must be a plain scheme name");
    return std::nullopt;
  }
  std::string_view rest = text.substr(separator + 3);
  const std::size_t host_end = rest.find_first_of("/?#");
  const std::string_view host = rest.substr(0, host_end);
  rest.remove_prefix(host.size());

  constexpr const char* kHostChars =
      "url pattern host may hold only letters, digits, '-', '.' and '*'";
  const char* why = nullptr;
  if (host.find('@') != std::string_view::npos) {
    why = "url pattern with a user name or password is not supported";
  } else if (!host.empty() && host.front() == '[') {
    why = kHostChars;
  } else if (host.find(':') != std::string_view::npos) {
    why = "url pattern with a port is not supported";
  } else if (host.empty()) {
    why = "url pattern needs a host";
  } else {
    for (char c : host) {
      if (!detail::is_alpha(c) && !detail::is_digit(c) && c != '-' && c != '.' && c != '*')
        why = kHostChars;
    }
  }
  // A path of "/" and an empty query or fragment match anything, as if left out.
  if (!why && !rest.empty() && rest.front() == '/') {
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() != '?' && rest.front() != '#')
      why = "url pattern with a path is not supported";
  }
  if (!why && !rest.empty() && rest.front() == '?') {
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() != '#') why = "url pattern with a query is not supported";
  }
  if (!why && rest.size() > 1) why = "url pattern with a fragment is not supported";
  if (why) {
    refuse(error, why);
    return std::nullopt;
  }

  UrlPattern pattern;
  pattern.text_ = std::string(text);
  for (char c : scheme) pattern.scheme_ += detail::to_lower(c);
  for (char c : host) pattern.host_ += detail::to_lower(c);
  return pattern;
}

bool UrlPattern::matches(const Url& url) const {
  return url.scheme() == scheme_ && base::glob_match(host_, url.host().value_or(""));
}

}  // namespace weburl
