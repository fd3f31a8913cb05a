// The main window's title, English or Persian by the user's locale.
#pragma once

#include <string>
#include <string_view>

#include "locale_env.h"

namespace tamvo::core {

inline constexpr std::string_view kEnglishTitle = "Markets & Quantitative Finance";
// Stored as written, not normalised: heh + combining hamza above (U+0647 U+0654), and the kasra
// and shadda as separate combining marks.
inline constexpr std::string_view kPersianTitle =
    "\u067E\u0627\u06CC\u0627\u0646\u0647\u0654 \u0628\u0627\u0632\u0627\u0631 \u0648 "
    "\u062A\u062D\u0644\u06CC\u0644\u0650 \u06A9\u0645\u0651\u06CC";

std::string localized_window_title(const LocaleEnv& env);
// Reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG from the environment.
std::string localized_window_title();

}  // namespace tamvo::core
