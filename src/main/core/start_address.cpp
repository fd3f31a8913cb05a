/*
 * Lets the first command-line argument replace the panel address only when it passes every check;
 * any failed check yields PANEL_URL. The parsed forms serve for comparison alone, and an accepted
 * argument is returned as typed.
 */
#include "start_address.h"

#include <tamvo_settings.h>

#include <weburl/url.h>

#include "base/utf8.h"

namespace tamvo::core {

std::string choose_start_address(std::optional<std::string_view> first_argument) {
  const std::string fallback(PANEL_URL);
  if (!first_argument || !base::is_valid_utf8(*first_argument)) return fallback;
  const auto argument = weburl::parse(*first_argument);
  const auto panel = weburl::parse(PANEL_URL);
  if (!argument || !panel || argument->scheme() != "https") return fallback;
  const auto host = argument->host();
  // An argument without a host is refused explicitly, as two absent hosts would compare equal.
  if (!host || host != panel->host()) return fallback;
  return std::string(*first_argument);
}

std::string choose_start_address(int argc, const char* const* argv) {
  if (argc < 2 || argv[1] == nullptr) return choose_start_address(std::nullopt);
  return choose_start_address(std::string_view(argv[1]));
}

}  // namespace tamvo::core
