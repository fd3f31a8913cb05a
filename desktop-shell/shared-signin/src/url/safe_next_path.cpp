/*
 * Reduces an address to a path by text alone, then resolves that path with the URL parser and
 * falls back to "/" if the origin changes.
 */
#include "url/safe_next_path.h"

#include <optional>

#include "tamvo_settings.h"
#include "url/unicode_text.h"
#include "weburl/url.h"

namespace tamvo::signin {

namespace {

std::string textual_next_path(std::string_view address) {
  std::string_view text = trim_white_space(address);
  if (const auto scheme_end = text.find("://"); scheme_end != std::string_view::npos) {
    text.remove_prefix(scheme_end + 3);
  }
  const auto start = text.find_first_of("/?#");
  if (start == std::string_view::npos) return "/";
  text.remove_prefix(start);
  std::string path = text.front() == '/' ? std::string(text) : "/" + std::string(text);
  std::size_t slashes = 0;
  // For "///a" the count stops at 2, leaving "/a"; a remaining "//a" would name a host.
  while (path.size() - slashes >= 2 && path[slashes] == '/' && path[slashes + 1] == '/') {
    ++slashes;
  }
  path.erase(0, slashes);
  return path;
}

bool stays_on_platform(const std::string& path) {
  // Parsed once and reused by later calls.
  static const auto platform = weburl::parse(tamvo::PLATFORM_ORIGIN);
  if (!platform) return false;
  const auto resolved = weburl::parse(path, &*platform);
  return resolved && resolved->origin() == platform->origin();
}

}  // namespace

std::string safe_next_path(std::string_view address) {
  std::string path = textual_next_path(address);
  return stays_on_platform(path) ? path : "/";
}

}  // namespace tamvo::signin
