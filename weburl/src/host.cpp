/*
 * Turns the host text of an address into its serialized form, appended to the caller's string.
 * Text in brackets goes to the IPv6 reader, an opaque host is checked and percent-encoded, and the
 * rest is treated as a domain, either lower-cased directly or percent-decoded and run through UTS
 * #46. It is the finished domain, not the raw input, that is checked for forbidden characters and
 * for a numeric last label, which sends it on to the IPv4 reader.
 */
#include "host.h"

#include <array>
#include <cstdint>

#include "base/utf8.h"
#include "chars.h"
#include "idna.h"

namespace weburl::detail {
namespace {

// Lies above 2^32, the largest limit parse_ipv4 compares with, and still leaves room for one more
// step of value * 16 + 15 in 64 bits.
constexpr std::uint64_t kTooBig = std::uint64_t{1} << 40;  // saturates IPv4 numbers

// IPv4 number parser; returns false on failure. Values saturate at kTooBig.
bool parse_ipv4_number(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  // A bare "0x" has no digits left here and counts as 0. "0x10" gives 16 and "010" gives 8, while
  // "08" fails because 8 is no octal digit.
  value = 0;
  for (char c : text) {
    unsigned digit;
    if (radix == 16 && is_hex(c)) {
      digit = static_cast<unsigned>(hex_value(c));
    } else if (is_digit(c) && static_cast<unsigned>(c - '0') < radix) {
      digit = static_cast<unsigned>(c - '0');
    } else {
      return false;
    }
    value = value * radix + digit;
    if (value > kTooBig) value = kTooBig;
  }
  return true;
}

// Decides whether a domain must be an IPv4 address. All-digit labels count even when they are no
// valid number, so "a.09" goes to parse_ipv4 and fails there instead of passing as a name. One
// trailing dot is ignored.
bool ends_in_number(std::string_view domain) {
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && is_digit(c);
  std::uint64_t ignored;
  return digits || parse_ipv4_number(last, ignored);
}

const char* parse_ipv4(std::string_view text, std::string& out) {
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    // Checked before the parse below, so that a fifth part never writes past the array.
    if (count == 4) return "invalid IPv4 address";
    if (!parse_ipv4_number(text.substr(0, dot), numbers[count])) return "invalid IPv4 address";
    ++count;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return "invalid IPv4 address";
  }
  if (numbers[count - 1] >= (std::uint64_t{1} << (8 * (5 - count)))) return "invalid IPv4 address";
  std::uint64_t address = numbers[count - 1];
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out += '.';
  }
  return nullptr;
}

const char* parse_ipv6(std::string_view text, std::string& out) {
  constexpr const char* kInvalid = "invalid IPv6 address";
  std::array<std::uint16_t, 8> pieces{};
  std::size_t piece = 0;
  // The piece index just after the "::", or -1 while none has been seen. The "::" itself takes up
  // one piece, which stays zero.
  int compress = -1;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  const auto eof = [&] { return i >= text.size(); };
  if (at(0) == ':') {
    if (at(1) != ':') return kInvalid;
    i = 2;
    compress = static_cast<int>(++piece);
  }
  while (!eof()) {
    if (piece == 8) return kInvalid;
    // The single ':' after a piece is consumed further down, so a ':' here is the second of a
    // "::", which may occur once.
    if (text[i] == ':') {
      if (compress >= 0) return kInvalid;
      ++i;
      compress = static_cast<int>(++piece);
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && !eof() && is_hex(text[i])) {
      value = value * 16 + static_cast<unsigned>(hex_value(text[i]));
      ++i;
      ++length;
    }
    if (!eof() && text[i] == '.') {
      if (length == 0) return kInvalid;
      // The digits were read as hex; go back and read them again as the first decimal number of an
      // embedded IPv4 address. It needs two pieces, hence the limit of 6 below.
      i -= length;
      if (piece > 6) return kInvalid;
      int numbers_seen = 0;
      while (!eof()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (text[i] == '.' && numbers_seen < 4) {
            ++i;
          } else {
            return kInvalid;
          }
        }
        if (eof() || !is_digit(text[i])) return kInvalid;
        while (!eof() && is_digit(text[i])) {
          const int number = text[i] - '0';
          if (ipv4_piece < 0) {
            // A number that starts with 0 may have no further digit: "0" is accepted, "01" is not.
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return kInvalid;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return kInvalid;
          ++i;
        }
        // Two numbers share one piece: 192 then 168 gives 192 * 0x100 + 168 = 0xC0A8.
        pieces[piece] = static_cast<std::uint16_t>(pieces[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return kInvalid;
      break;
    }
    if (!eof() && text[i] == ':') {
      ++i;
      // An address may end in "::" but not in a single ':'.
      if (eof()) return kInvalid;
    } else if (!eof()) {
      return kInvalid;
    }
    pieces[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress >= 0) {
    // Moves the pieces read after "::" to the end, last one first. "1::2:3" is read as 1,0,2,3
    // with compress 2 and piece 4, so two swaps give 1,0,0,0,0,0,2,3.
    std::size_t swaps = piece - static_cast<std::size_t>(compress);
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(pieces[piece], pieces[static_cast<std::size_t>(compress) + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return kInvalid;
  }

  // Serialize, compressing the first longest run of two or more zero pieces.
  int best = -1, best_length = 1;
  for (int k = 0; k < 8;) {
    int end = k;
    while (end < 8 && pieces[static_cast<std::size_t>(end)] == 0) ++end;
    if (end - k > best_length) {
      best = k;
      best_length = end - k;
    }
    k = end == k ? k + 1 : end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '[';
  for (int k = 0; k < 8; ++k) {
    if (k == best) {
      // The piece before the run has already written its own ':', so one more completes the "::";
      // at the start there is none and both are needed.
      out += k == 0 ? "::" : ":";
      k += best_length - 1;
      continue;
    }
    const unsigned v = pieces[static_cast<std::size_t>(k)];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (v >> shift) & 0xF;
      // Leading zero nibbles are dropped, but the last one is always written, so a zero piece
      // prints as "0".
      if (nibble || started || shift == 0) {
        out += kHex[nibble];
        started = true;
      }
    }
    if (k != 7) out += ':';
  }
  out += ']';
  return nullptr;
}

// '%' is not in kForbiddenHost, so escapes pass through unchanged. Empty input succeeds and
// appends nothing.
const char* parse_opaque_host(std::string_view input, std::string& out) {
  for (char c : input) {
    if (in(kForbiddenHost, c)) return "forbidden host code point";
  }
  percent_encode(input, kC0ControlSet, out);
  return nullptr;
}

// Looks at the start of each label in either letter case, so "a.XN--b" counts and "axn--b" does
// not. start may equal the size after a trailing dot, which substr accepts.
bool has_ace_label(std::string_view domain) {
  for (std::size_t start = 0; start <= domain.size();) {
    const std::string_view label = domain.substr(start, 4);
    if (label.size() == 4 && to_lower(label[0]) == 'x' && to_lower(label[1]) == 'n' &&
        label[2] == '-' && label[3] == '-')
      return true;
    const std::size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return false;
}

}  // namespace

const char* parse_host(std::string_view input, bool is_opaque, std::string& out) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return "invalid IPv6 address";
    return parse_ipv6(input.substr(1, input.size() - 2), out);
  }
  if (is_opaque) return parse_opaque_host(input, out);

  // out already holds the address up to the host, so everything below works from start and must
  // leave the text before it alone.
  const std::size_t start = out.size();
  bool simple = !has_ace_label(input);
  if (simple) {
    // For ASCII without punycode labels, UTS #46 with these options only lower-cases.
    out.resize(start + input.size());
    char* ascii = out.data() + start;
    for (std::size_t i = 0; i < input.size() && simple; ++i) {
      simple = input[i] != '%' && static_cast<unsigned char>(input[i]) < 0x80;
      ascii[i] = to_lower(input[i]);
    }
    // Drops the partly written copy, since domain_to_ascii appends to out.
    if (!simple) out.resize(start);
  }
  if (!simple) {
    thread_local std::string decoded;
    decoded.clear();
    for (std::size_t i = 0; i < input.size(); ++i) {
      // A '%' without two hex digits after it is kept as it stands, and the host is then refused,
      // as kForbiddenDomain holds '%'.
      if (input[i] == '%' && i + 2 < input.size() && is_hex(input[i + 1]) && is_hex(input[i + 2])) {
        decoded += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
        i += 2;
      } else {
        decoded += input[i];
      }
    }
    // Ill-formed UTF-8 decodes to U+FFFD, which UTS #46 disallows.
    if (!base::is_valid_utf8(decoded) || !domain_to_ascii(decoded, out)) return "invalid domain";
  }
  // Checked after decoding and mapping, so that a forbidden character written as an escape, such
  // as "%2F" for '/', is caught too.
  const std::string_view domain = std::string_view(out).substr(start);
  for (char c : domain) {
    if (in(kForbiddenDomain, c)) return "forbidden domain code point";
  }
  if (ends_in_number(domain)) {
    thread_local std::string number;
    // domain points into out, which is cut back and rewritten next, so the IPv4 reader needs its
    // own copy.
    number.assign(domain);
    out.resize(start);
    return parse_ipv4(number, out);
  }
  return nullptr;
}

}  // namespace weburl::detail
