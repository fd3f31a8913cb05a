// The locale variables of the environment, as read once for the title and the boot language.
#pragma once

#include <optional>
#include <string>

namespace tamvo::core {

// Each member is nullopt when the variable is unset or its value is not valid UTF-8.
struct LocaleEnv {
  std::optional<std::string> language;     // LANGUAGE
  std::optional<std::string> lc_all;       // LC_ALL
  std::optional<std::string> lc_messages;  // LC_MESSAGES
  std::optional<std::string> lang;         // LANG
};

LocaleEnv read_locale_env();

}  // namespace tamvo::core
