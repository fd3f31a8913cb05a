// Pure rules of the speech commands: rate, language tag, text cut and the speaking argv.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvo::commands {

inline constexpr std::size_t kMaxSpokenScalars = 400;

// The speech tool's "-r" value, computed in 32-bit floats: clamp to 0.1..2.0,
// (rate - 1) * 100, round half away from zero, saturate to int32 (NaN gives 0),
// clamp to -100..100.
std::int32_t speech_rate_value(float rate);

// The "-l" value: the part of lang before its first '-' or '_', unchanged.
std::string_view speech_language_tag(std::string_view lang);

// The first `limit` Unicode scalar values of a UTF-8 text.
std::string_view first_scalars(std::string_view utf8, std::size_t limit);

// True when the text holds nothing but Unicode White_Space characters.
bool is_blank_text(std::string_view utf8);

// Arguments after the program name: "-r" N, optionally "-l" L, then "--" and the text,
// so that a text starting with '-' is never read as an option.
std::vector<std::string> speaking_arguments(std::string_view text,
                                            std::optional<std::string_view> lang, float rate);

}  // namespace tamvo::commands
