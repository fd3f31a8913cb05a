#include "boot_language.h"

#include <array>

#include "text.h"

namespace tamvo {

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

}  // namespace tamvo
