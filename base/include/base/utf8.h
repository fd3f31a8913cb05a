// UTF-8 text as the Unicode Standard defines it: one sequence, validation, decoding, replacement,
// and white space. The one place the application and the libraries under it read UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

struct Utf8Sequence {
  // Bytes of the well-formed sequence, or of the maximal ill-formed subpart (at least 1), which
  // decoders replace by one U+FFFD.
  std::size_t length;
  bool well_formed;
};

// The sequence that `text` (not empty) begins with: no overlong forms, no surrogates, nothing past
// U+10FFFF. Inline, since the JSON reader calls it in its inner loop.
inline Utf8Sequence utf8_sequence(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {1, true};
  std::size_t length;
  unsigned char lower = 0x80, upper = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    return {1, false};
  }
  if (text.size() < 2 || byte(1) < lower || byte(1) > upper) return {1, false};
  for (std::size_t k = 2; k < length; ++k) {
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) return {k, false};
  }
  return {length, true};
}

// The code point of a well-formed sequence, as utf8_sequence measured it.
char32_t decode_utf8(std::string_view sequence);

bool is_valid_utf8(std::string_view text);

// One code point of `text` (not empty): its value and byte count when `text` begins with a
// well-formed sequence, else U+FFFD standing for the maximal ill-formed subpart.
struct Utf8CodePoint {
  char32_t value;
  std::size_t length;
  bool well_formed;
};
inline Utf8CodePoint next_code_point(std::string_view text) {
  const Utf8Sequence sequence = utf8_sequence(text);
  if (!sequence.well_formed) return {U'\uFFFD', sequence.length, false};
  return {decode_utf8(text.substr(0, sequence.length)), sequence.length, true};
}

// The Unicode White_Space property: tab to carriage return, space, U+0085, U+00A0, U+1680,
// U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000. A stable property, so a list.
bool is_white_space(char32_t c);

// The text without leading and trailing White_Space characters. Ill-formed bytes count as
// non-white space.
std::string_view trim_white_space(std::string_view text);

// Appends text to out with every ill-formed sequence replaced by U+FFFD, as the Encoding
// Standard's UTF-8 decoder does (one replacement per maximal ill-formed subpart).
void append_replacing_invalid_utf8(std::string_view text, std::string& out);
std::string replacing_invalid_utf8(std::string_view text);

}  // namespace base
