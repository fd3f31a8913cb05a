// Differential fuzzing of the update decoder against a plain byte-at-a-time decoder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base64_decode.h"

namespace {

// Collects six bits per character and emits a byte once eight are waiting. For "TWE=", T and W
// give 12 bits, so "M" goes out and 4 stay; E makes 10, "a" goes out, and "=" ends the loop with 2
// bits dropped.
std::optional<std::string> reference_decode(std::string_view in) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char ch : in) {
    int v;
    if (ch >= 'A' && ch <= 'Z') {
      v = ch - 'A';
    } else if (ch >= 'a' && ch <= 'z') {
      v = ch - 'a' + 26;
    } else if (ch >= '0' && ch <= '9') {
      v = ch - '0' + 52;
    } else if (ch == '+') {
      v = 62;
    } else if (ch == '/') {
      v = 63;
    } else if (ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ') {
      continue;
    } else if (ch == '=') {
      break;
    } else {
      return std::nullopt;
    }
    // At most 6 bits are left over before a character adds 6 more, so 12 bits are enough.
    bits = (bits << 6 | static_cast<unsigned>(v)) & 0xFFF;
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto decoded = tamvo::commands::decode_base64(input);
  const auto expected = reference_decode(input);
  if (decoded.has_value() != expected.has_value()) std::abort();
  if (!decoded) return 0;
  // The exact capacity is part of the check: 8 input bytes must give 9. Sizes are compared before
  // memcmp reads both buffers.
  if (decoded->capacity() != 3 * (size / 4) + 3 || decoded->size() != expected->size() ||
      std::memcmp(decoded->data(), expected->data(), expected->size()) != 0) {
    std::abort();
  }
  return 0;
}
