#include "url/unicode_text.h"

#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>

namespace tamvo::signin {

namespace {

// Byte count of the white-space character that `text` begins with, or 0 when it begins with
// anything else (an ill-formed sequence included).
std::size_t white_space_length(std::string_view text) {
  const base::Utf8Sequence sequence = base::utf8_sequence(text);
  if (!sequence.well_formed) return 0;
  const char32_t c = base::decode_utf8(text.substr(0, sequence.length));
  return u_isUWhiteSpace(static_cast<UChar32>(c)) ? sequence.length : 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t length = white_space_length(text.substr(begin));
    if (length == 0) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last sequence: at most three continuation bytes.
    std::size_t start = end - 1;
    while (start > begin && end - start < 4 &&
           (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    if (white_space_length(text.substr(start)) != end - start) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tamvo::signin
