#include "weburl/url.h"

namespace weburl {

std::string_view Url::scheme() const { return slice(0, scheme_end_); }
std::string_view Url::username() const { return slice(username_start_, username_end_); }
std::string_view Url::password() const { return slice(password_start_, password_end_); }

std::optional<std::string_view> Url::host() const {
  if (!has_host_) return std::nullopt;
  return slice(host_start_, host_end_);
}

std::optional<std::uint16_t> Url::port() const {
  if (port_ < 0) return std::nullopt;
  return static_cast<std::uint16_t>(port_);
}

std::size_t Url::path_end() const {
  if (query_start_ != npos) return query_start_;
  if (fragment_start_ != npos) return fragment_start_;
  return href_.size();
}

std::string_view Url::path() const { return slice(path_start_, path_end()); }

std::optional<std::string_view> Url::query() const {
  if (query_start_ == npos) return std::nullopt;
  return slice(query_start_ + 1, fragment_start_ != npos ? fragment_start_ : href_.size());
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_start_ == npos) return std::nullopt;
  return slice(fragment_start_ + 1, href_.size());
}

std::string Url::origin() const {
  const std::string_view s = scheme();
  if (s == "blob") {
    // A blob address carries the origin of the http(s) address in its path.
    const ParseResult inner = parse(path());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
    return "null";
  }
  if (s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp") {
    // Scheme, "://" and host; the port follows the host in the serialization.
    std::string out(slice(0, scheme_end_ + 1));
    out += "//";
    out += slice(host_start_, host_end_);
    if (port_ >= 0) {
      out += ':';
      out += std::to_string(port_);
    }
    return out;
  }
  return "null";
}

}  // namespace weburl
