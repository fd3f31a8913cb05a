#include "base64_decode.h"

#include <array>
#include <cstring>

namespace tamvo::commands {
namespace {

constexpr std::uint8_t kSkip = 0x40;
constexpr std::uint8_t kEnd = 0x41;
constexpr std::uint8_t kInvalid = 0x80;
// Any of these bits marks a byte that is not a plain 6-bit value.
constexpr std::uint8_t kSpecial = 0xC0;

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (int i = 0; i < 26; ++i) {
    t['A' + i] = static_cast<std::uint8_t>(i);
    t['a' + i] = static_cast<std::uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::uint8_t>(52 + i);
  t['+'] = 62;
  t['/'] = 63;
  t['\t'] = t['\n'] = t['\r'] = t[' '] = kSkip;
  t['='] = kEnd;
  return t;
}

constexpr std::array<std::uint8_t, 256> kTable = make_table();

// Writes the low 48 bits of `bits` as six big-endian bytes.
inline void store48(std::uint8_t* out, std::uint64_t bits) {
  const std::uint64_t be = __builtin_bswap64(bits << 16);
  std::memcpy(out, &be, 6);
}

}  // namespace

std::optional<ByteBuffer> decode_base64(std::string_view input) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(input.data());
  const std::size_t n = input.size();
  ByteBuffer output(3 * (n / 4) + 3);
  std::uint8_t* out = output.data();

  std::uint32_t pending = 0;  // the low `pending_bits` bits, fewer than 8
  unsigned pending_bits = 0;
  std::size_t i = 0;
  for (;;) {
    // Fast path while whole groups line up: eight plain values give six bytes.
    if (pending_bits == 0) {
      while (n - i >= 8) {
        const std::uint32_t a = kTable[in[i]], b = kTable[in[i + 1]], c = kTable[in[i + 2]],
                            d = kTable[in[i + 3]], e = kTable[in[i + 4]], f = kTable[in[i + 5]],
                            g = kTable[in[i + 6]], h = kTable[in[i + 7]];
        const std::uint32_t flags = a | b | c | d | e | f | g | h;
        const std::uint64_t bits =
            std::uint64_t{a << 18 | b << 12 | c << 6 | d} << 24 | (e << 18 | f << 12 | g << 6 | h);
        if (flags & kSpecial) break;
        store48(out, bits);
        out += 6;
        i += 8;
      }
    }
    // One byte at a time: skips, the end marker, invalid bytes and the odd tail.
    if (i == n) break;
    const std::uint8_t v = kTable[in[i++]];
    if (v & kSpecial) {
      if (v == kSkip) continue;
      if (v == kEnd) break;
      return std::nullopt;
    }
    pending = pending << 6 | v;
    pending_bits += 6;
    if (pending_bits >= 8) {
      pending_bits -= 8;
      *out++ = static_cast<std::uint8_t>(pending >> pending_bits);
      pending &= (1u << pending_bits) - 1;
    }
  }
  output.set_size(static_cast<std::size_t>(out - output.data()));
  return output;
}

}  // namespace tamvo::commands
