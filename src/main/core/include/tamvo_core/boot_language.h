// The two-letter language that the main window's page receives as __VQ_BOOT_LANG.
#pragma once

#include <string>

#include "locale_env.h"

namespace tamvo::core {

// From LC_ALL, LC_MESSAGES, LANG in that order: the lower-cased part before the first "_", ".",
// "-" or "@", taken from the first variable where that part is exactly 2 bytes; else empty.
// Unlike the title rule it ignores LANGUAGE, does not trim and has no C/POSIX case.
std::string boot_language(const LocaleEnv& env);

}  // namespace tamvo::core
