/*
 * Chooses the title in two steps: the first non-blank of three locale variables settles whether
 * translation applies at all, then LANGUAGE may replace the locale that is tested for Persian.
 */
#include "window_title.h"

#include <string_view>

#include "base/utf8.h"
#include "url/locale_is_persian.h"

namespace tamvo::core {

namespace {

// The trimmed value of the variable, or empty when absent or blank.
std::string_view trimmed(const std::optional<std::string>& value) {
  // The view points into the optional's string, so the LocaleEnv must outlive it.
  return value ? base::trim_white_space(*value) : std::string_view{};
}

}  // namespace

std::string localized_window_title(const LocaleEnv& env) {
  std::string_view locale;
  for (const auto* variable : {&env.lc_all, &env.lc_messages, &env.lang}) {
    locale = trimmed(*variable);
    if (!locale.empty()) break;
  }
  // Returning here means LANGUAGE has no effect without a real locale: LANG=C with LANGUAGE=fa
  // gives the English title.
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
    return std::string(kEnglishTitle);
  }

  std::string_view tested = locale;
  std::string_view languages = trimmed(env.language);
  // Only the first non-blank element counts: `:fa:en` skips the empty one and tests `fa`.
  while (!languages.empty()) {
    const size_t colon = languages.find(':');
    const std::string_view element = base::trim_white_space(languages.substr(0, colon));
    if (!element.empty()) {
      tested = element;
      break;
    }
    if (colon == std::string_view::npos) break;
    languages.remove_prefix(colon + 1);
  }
  return std::string(signin::locale_is_persian(tested) ? kPersianTitle : kEnglishTitle);
}

std::string localized_window_title() { return localized_window_title(read_locale_env()); }

}  // namespace tamvo::core
