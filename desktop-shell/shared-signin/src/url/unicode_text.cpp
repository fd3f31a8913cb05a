#include "url/unicode_text.h"

#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>

namespace tamvo::signin {

namespace {

// Whether `text` begins with a well-formed sequence of exactly `length` bytes that is white space.
bool is_white_space_sequence(std::string_view text, std::size_t length) {
  const base::Utf8Sequence sequence = base::utf8_sequence(text);
  return sequence.well_formed && sequence.length == length &&
         u_isUWhiteSpace(static_cast<UChar32>(base::decode_utf8(text.substr(0, length))));
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::string_view rest = text.substr(begin);
    const std::size_t length = base::utf8_sequence(rest).length;
    if (!is_white_space_sequence(rest, length)) break;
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
    if (!is_white_space_sequence(text.substr(start), end - start)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tamvo::signin
