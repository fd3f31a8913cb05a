#include "speech_text.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"

namespace tamvo::commands {

std::int32_t speech_rate_value(float rate) {
  // NaN passes the clamp unchanged and then counts as 0; any other value ends up
  // within -90..100, so the int32 conversion cannot overflow.
  const float clamped = std::clamp(rate, 0.1f, 2.0f);
  const float scaled = std::round((clamped - 1.0f) * 100.0f);
  const std::int32_t whole = std::isnan(scaled) ? 0 : static_cast<std::int32_t>(scaled);
  return std::clamp(whole, -100, 100);
}

std::string_view speech_language_tag(std::string_view lang) {
  return lang.substr(0, lang.find_first_of("-_"));
}

std::string_view first_scalars(std::string_view utf8, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // A scalar starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (count == limit) return utf8.substr(0, i);
      ++count;
    }
  }
  return utf8;
}

bool is_blank_text(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const base::Utf8CodePoint c = base::next_code_point(utf8.substr(i));
    if (!c.well_formed || !base::is_white_space(c.value)) return false;
    i += c.length;
  }
  return true;
}

std::vector<std::string> speaking_arguments(std::string_view text,
                                            std::optional<std::string_view> lang, float rate) {
  std::vector<std::string> args{"-r", std::to_string(speech_rate_value(rate))};
  if (lang) {
    args.emplace_back("-l");
    args.emplace_back(speech_language_tag(*lang));
  }
  args.emplace_back("--");
  args.emplace_back(text);
  return args;
}

}  // namespace tamvo::commands
