#include "boot_language.h"

#include <unicode/ucasemap.h>

#include <array>
#include <cstdint>
#include <memory>

namespace tamvo::core {

namespace {

// Full Unicode lower-case mapping (root locale) of valid UTF-8 text.
std::string to_lower_unicode(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                           ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  // Lower-casing grows UTF-8 by at most a factor of three (e.g. U+0130 gives 3 bytes from 2).
  std::string out(text.size() * 3 + 1, '\0');
  const int32_t written =
      ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                           static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<size_t>(written));
  return out;
}

}  // namespace

std::string boot_language(const LocaleEnv& env) {
  const std::array<const std::optional<std::string>*, 3> variables = {&env.lc_all, &env.lc_messages,
                                                                      &env.lang};
  for (const auto* variable : variables) {
    if (!variable->has_value()) continue;
    const std::string_view value = **variable;
    const std::string lowered = to_lower_unicode(value.substr(0, value.find_first_of("_.-@")));
    if (lowered.size() == 2) return lowered;
  }
  return {};
}

}  // namespace tamvo::core
