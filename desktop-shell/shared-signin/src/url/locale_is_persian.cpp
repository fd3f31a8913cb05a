/*
 * Cuts the locale name down to its language part and compares that, ignoring ASCII case, with a
 * list of codes; the whole part must match, so "fao" is not taken for "fa".
 */
#include "url/locale_is_persian.h"

#include <array>
#include <string>

#include "url/unicode_text.h"

namespace tamvo::signin {

bool locale_is_persian(std::string_view locale) {
  std::string_view text = trim_white_space(locale);
  // Without a separator, npos keeps the whole text.
  text = text.substr(0, text.find_first_of("-.@_"));
  std::string language(text);
  for (char& c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::string_view, 5> kPersian = {"fa", "fas", "per", "pes", "prs"};
  for (const std::string_view code : kPersian) {
    if (language == code) return true;
  }
  return false;
}

}  // namespace tamvo::signin
