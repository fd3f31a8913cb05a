#include "shell/json_reader.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/utf8.h"

namespace shell {
namespace {

using Json = nlohmann::json;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_high(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

class Reader {
 public:
  explicit Reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Json> read() {
    if (end_ - at_ >= 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0) at_ += 3;
    Json root;
    if (!read_tree(root)) return std::nullopt;
    skip_space();
    // nlohmann's lexer takes a NUL byte where a token could start for the end of the text.
    if (at_ != end_ && *at_ != '\0') return std::nullopt;
    return root;
  }

 private:
  // Open containers are kept on a heap stack, so deep nesting cannot exhaust the thread's stack.
  bool read_tree(Json& root) {
    std::vector<Json*> open;
    Json* slot = &root;
    for (;;) {
      skip_space();
      if (at_ == end_) return false;
      const char c = *at_;
      if (c == '{' || c == '[') {
        ++at_;
        *slot = c == '{' ? Json::object() : Json::array();
        skip_space();
        if (at_ != end_ && *at_ == (c == '{' ? '}' : ']')) {
          ++at_;
        } else {
          open.push_back(slot);
          slot = next_slot(*slot);
          if (!slot) return false;
          continue;
        }
      } else if (!read_scalar(*slot)) {
        return false;
      }
      // A value is complete: close what ends here, or find the place of the next value.
      for (;;) {
        if (open.empty()) return true;
        skip_space();
        if (at_ == end_) return false;
        Json& container = *open.back();
        if (*at_ == (container.is_object() ? '}' : ']')) {
          ++at_;
          open.pop_back();
          continue;
        }
        if (*at_ != ',') return false;
        ++at_;
        slot = next_slot(container);
        if (!slot) return false;
        break;
      }
    }
  }

  // Where the next member of an open container goes; for an object, reads its key first. A
  // repeated key takes the last value. Slots stay put: only the innermost container grows.
  Json* next_slot(Json& container) {
    if (container.is_array()) return &container.emplace_back();
    skip_space();
    key_.clear();
    if (!read_string(key_)) return nullptr;
    skip_space();
    if (at_ == end_ || *at_ != ':') return nullptr;
    ++at_;
    return &container[key_];
  }

  bool read_scalar(Json& slot) {
    switch (*at_) {
      case '"': {
        std::string text;
        if (!read_string(text)) return false;
        slot = std::move(text);
        return true;
      }
      case 't':
        return read_word("true", slot, true);
      case 'f':
        return read_word("false", slot, false);
      case 'n':
        return read_word("null", slot, nullptr);
      default:
        return read_number(slot);
    }
  }

  template <typename Value>
  bool read_word(std::string_view word, Json& slot, Value value) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::memcmp(at_, word.data(), word.size()) != 0)
      return false;
    at_ += word.size();
    slot = value;
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; an integer that fits 64 bits stays one
  // (unsigned unless negative), the rest are doubles, and a double that overflows is refused.
  bool read_number(Json& slot) {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !is_digit(*at_)) return false;
    if (*at_++ != '0') skip_digits();
    bool integer = true;
    if (at_ != end_ && *at_ == '.') {
      integer = false;
      if (++at_ == end_ || !is_digit(*at_)) return false;
      skip_digits();
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integer = false;
      if (++at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !is_digit(*at_)) return false;
      skip_digits();
    }
    if (integer) {
      if (negative) {
        std::int64_t value = 0;
        if (std::from_chars(start, at_, value).ec == std::errc()) {
          slot = value;
          return true;
        }
      } else {
        std::uint64_t value = 0;
        if (std::from_chars(start, at_, value).ec == std::errc()) {
          slot = value;
          return true;
        }
      }
    }
    // strtod rounds as nlohmann's lexer does; the C locale keeps '.' the decimal point
    // whatever locale the application runs in.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string digits(start, at_);
    const double value = strtod_l(digits.c_str(), nullptr, c_locale);
    if (!std::isfinite(value)) return false;
    slot = value;
    return true;
  }

  // A string token starting at its opening quote, appended to `out` as UTF-8.
  bool read_string(std::string& out) {
    if (at_ == end_ || *at_ != '"') return false;
    const char* run = ++at_;
    for (;;) {
      skip_plain();
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out.append(run, at_);
        ++at_;
        return true;
      }
      if (c >= 0x80) {
        if (!skip_utf8_sequence()) return false;
        continue;
      }
      if (c != '\\') return false;  // a control character
      out.append(run, at_);
      ++at_;
      if (!read_escape(out)) return false;
      run = at_;
    }
  }

  bool read_escape(std::string& out) {
    if (at_ == end_) return false;
    switch (*at_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    const int unit = read_hex4();
    if (unit < 0 || is_low(unit)) return false;
    auto point = static_cast<char32_t>(unit);
    if (is_high(unit)) {
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      const int low = read_hex4();
      if (!is_low(low)) return false;
      point = 0x10000 + ((point - 0xD800) << 10) + static_cast<char32_t>(low - 0xDC00);
    }
    append_utf8(out, point);
    return true;
  }

  int read_hex4() {
    if (end_ - at_ < 4) return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit(*at_++);
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    return value;
  }

  static void append_utf8(std::string& out, char32_t point) {
    if (point < 0x80) {
      out += static_cast<char>(point);
    } else if (point < 0x800) {
      out += static_cast<char>(0xC0 | (point >> 6));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      out += static_cast<char>(0xE0 | (point >> 12));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (point >> 18));
      out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    }
  }

  // One well-formed UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF). The
  // shared inline step costs about 4% more instructions than a loop of its own on text that is
  // all multi-byte sequences, and nothing on ASCII: not worth a second validator.
  bool skip_utf8_sequence() {
    const auto size = static_cast<std::size_t>(end_ - at_);
    const base::Utf8Sequence sequence = base::utf8_sequence(std::string_view(at_, size));
    at_ += sequence.length;
    return sequence.well_formed;
  }

  // Past ASCII other than control characters, '"' and '\\': eight bytes a step while all eight
  // are such, then byte by byte.
  void skip_plain() {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto has_zero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    while (end_ - at_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at_, 8);
      // a high bit, a byte below 0x20, '"' or '\\' anywhere in the word
      if ((word & highs) | ((word - ones * 0x20) & ~word & highs) | has_zero(word ^ (ones * '"')) |
          has_zero(word ^ (ones * '\\')))
        break;
      at_ += 8;
    }
    while (at_ != end_) {
      const auto c = static_cast<unsigned char>(*at_);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return;
      ++at_;
    }
  }

  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }
  void skip_digits() {
    while (at_ != end_ && is_digit(*at_)) ++at_;
  }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  const char* at_;
  const char* end_;
  std::string key_;
};

// The code unit of a "\uXXXX" escape at `at`, or -1 when there is none.
int escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = hex_digit(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

}  // namespace

std::optional<Json> read_json(std::string_view text) { return Reader(text).read(); }

std::string replace_lone_surrogates(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  while (i < json.size()) {
    const std::size_t backslash = json.find('\\', i);
    if (backslash == std::string_view::npos) break;
    out.append(json, i, backslash - i);
    i = backslash;
    const int unit = escaped_unit(json, i);
    if (is_high(unit) && is_low(escaped_unit(json, i + 6))) {
      out.append(json, i, 12);
      i += 12;
    } else if (is_high(unit) || is_low(unit)) {
      out += "\\uFFFD";
      i += 6;
    } else {
      // Any other escape is kept whole, so that the 'u' after an escaped backslash ("\\u") is
      // not taken for the start of an escape.
      out.append(json, i, std::min<std::size_t>(2, json.size() - i));
      i += 2;
    }
  }
  if (i < json.size()) out.append(json, i);
  return out;
}

std::optional<Json> read_json_body(std::string_view text) {
  if (auto value = read_json(text)) return value;
  // A strict reader refuses lone surrogates, so only a refused text can hold one; a text that
  // the page cut at a count of UTF-16 units does.
  const std::string mended = replace_lone_surrogates(text);
  if (mended == text) return std::nullopt;
  return read_json(mended);
}

}  // namespace shell
