// Validation, decoding and replacement over base::utf8_sequence.
#include "base/utf8.h"

namespace base {

char32_t decode_utf8(std::string_view sequence) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(sequence[k]); };
  static constexpr unsigned char kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = byte(0) & kLeadMask[sequence.size() - 1];
  for (std::size_t k = 1; k < sequence.size(); ++k) value = (value << 6) | (byte(k) & 0x3F);
  return value;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence sequence = utf8_sequence(text.substr(i));
    if (!sequence.well_formed) return false;
    i += sequence.length;
  }
  return true;
}

void append_replacing_invalid_utf8(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Sequence sequence = utf8_sequence(text.substr(i));
    if (sequence.well_formed) {
      out.append(text.data() + i, sequence.length);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += sequence.length;
  }
}

std::string replacing_invalid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_replacing_invalid_utf8(text, out);
  return out;
}

}  // namespace base
