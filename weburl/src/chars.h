/*
 * Classifies single bytes for the parser and the host code. The encode sets and forbidden sets are
 * 256-entry tables computed at compile time, each larger one built from a smaller one, so a
 * character added to a lower set also reaches those built on it. The encoding functions append to
 * a caller's string and look bytes up through in().
 */
#pragma once

// Character classes and percent-encode sets of the URL Standard, as byte tables.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace weburl::detail {

using ByteSet = std::array<bool, 256>;

// Sets are built by value: g++ with -fsanitize=undefined refuses to read another constant
// through a pointer or reference at compile time.
constexpr ByteSet c0_controls_and_above_tilde() {
  ByteSet set{};
  for (int i = 0; i < 256; ++i) set[i] = i < 0x20 || i > 0x7E;
  return set;
}

// set is a by-value copy, so the table passed in stays as it was.
constexpr ByteSet adding(ByteSet set, std::string_view extra) {
  for (char c : extra) set[static_cast<unsigned char>(c)] = true;
  return set;
}

inline constexpr ByteSet kC0ControlSet = c0_controls_and_above_tilde();
inline constexpr ByteSet kFragmentSet = adding(kC0ControlSet, " \"<>`");
inline constexpr ByteSet kQuerySet = adding(kC0ControlSet, " \"#<>");
inline constexpr ByteSet kSpecialQuerySet = adding(kQuerySet, "'");
inline constexpr ByteSet kPathSet = adding(kQuerySet, "?^`{}");
// '^' is already in kPathSet; setting an entry twice changes nothing. No encode set here holds
// '%', so escapes already in the input are not encoded again.
inline constexpr ByteSet kUserinfoSet = adding(kPathSet, "/:;=@[\\]^|");

constexpr ByteSet make_forbidden_host() {
  ByteSet set{};
  // The length 17 is spelled out because the text starts with a NUL, at which a view built from
  // the pointer alone would end.
  for (char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17))
    set[static_cast<unsigned char>(c)] = true;
  return set;
}
inline constexpr ByteSet kForbiddenHost = make_forbidden_host();

constexpr ByteSet make_forbidden_domain() {
  ByteSet set = make_forbidden_host();
  for (int i = 0; i < 0x20; ++i) set[i] = true;
  set['%'] = true;
  set[0x7F] = true;
  return set;
}
inline constexpr ByteSet kForbiddenDomain = make_forbidden_domain();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
inline bool in(const ByteSet& set, char c) { return set[static_cast<unsigned char>(c)]; }

constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Call only after is_hex(c): other characters give meaningless values, such as 16 for 'G'.
constexpr int hex_value(char c) {
  return is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}
constexpr char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

inline void percent_encode_byte(char c, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  out += '%';
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

// Appends text to out, percent-encoding every byte in set.
inline void percent_encode(std::string_view text, const ByteSet& set, std::string& out) {
  // run marks the first byte not yet copied, so unencoded stretches are appended in one go: "a b"
  // with kPathSet gives "a", then "%20", then "b".
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (in(set, text[i])) {
      out.append(text.data() + run, i - run);
      percent_encode_byte(text[i], out);
      run = i + 1;
    }
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace weburl::detail
