// UTF-8 validation, replacement and decoding at the edges of well-formedness.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string repeat(const char* text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(Utf8, ValidatesAndReplacesEachMaximalIllFormedSubpart) {
  struct Case {
    std::string input;
    std::string replaced;  // equal to input exactly when it is valid
  };
  const Case cases[] = {
      {"", ""},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // the first and last code point of each length
      {"\x7F", "\x7F"},
      {"\xC2\x80", "\xC2\x80"},
      {"\xDF\xBF", "\xDF\xBF"},
      {"\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},
      {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      // either side of the surrogates
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"\xEE\x80\x80", "\xEE\x80\x80"},
      // overlong forms
      {"\xC0\xAF", repeat(kReplacement, 2)},
      {"\xC1\xBF", repeat(kReplacement, 2)},
      {"\xE0\x80\xAF", repeat(kReplacement, 3)},
      {"\xE0\x9F\xBF", repeat(kReplacement, 3)},
      {"\xF0\x80\x80\xAF", repeat(kReplacement, 4)},
      {"\xF0\x8F\xBF\xBF", repeat(kReplacement, 4)},
      // surrogates
      {"\xED\xA0\x80", repeat(kReplacement, 3)},
      {"\xED\xBF\xBF", repeat(kReplacement, 3)},
      // past U+10FFFF
      {"\xF4\x90\x80\x80", repeat(kReplacement, 4)},
      {"\xF5\x80\x80\x80", repeat(kReplacement, 4)},
      {"\xFF", kReplacement},
      // cut short: one replacement for the whole started sequence
      {"\xC3", kReplacement},
      {"\xE2\x82", kReplacement},
      {"\xF0\x9F\x98", kReplacement},
      {"\xE2\x82"
       "a",
       std::string(kReplacement) + "a"},
      {"\xF0\x9F\x98\x80\xF0\x9F", std::string("\xF0\x9F\x98\x80") + kReplacement},
      // stray continuation bytes
      {"\x80", kReplacement},
      {"a\xBF\xBF", std::string("a") + kReplacement + kReplacement},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.input), c.replaced == c.input) << testing::PrintToString(c.input);
    EXPECT_EQ(replacing_invalid_utf8(c.input), c.replaced) << testing::PrintToString(c.input);
  }
}

TEST(Utf8, DecodesWellFormedSequences) {
  const std::pair<const char*, char32_t> cases[] = {
      {"A", U'A'},
      {"\xC3\xA9", U'\u00E9'},
      {"\xE2\x82\xAC", U'\u20AC'},
      {"\xF0\x9F\x98\x80", U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
  };
  for (const auto& [text, code_point] : cases) {
    const Utf8Sequence sequence = utf8_sequence(text);
    ASSERT_TRUE(sequence.well_formed) << text;
    EXPECT_EQ(sequence.length, std::string_view(text).size()) << text;
    EXPECT_EQ(decode_utf8(text), code_point) << text;
    const Utf8CodePoint next = next_code_point(std::string(text) + "z");
    EXPECT_EQ(next.value, code_point) << text;
    EXPECT_EQ(next.length, std::string_view(text).size()) << text;
    EXPECT_TRUE(next.well_formed) << text;
  }
  const Utf8CodePoint broken = next_code_point("\xE2\x82z");
  EXPECT_EQ(broken.value, U'\uFFFD');
  EXPECT_EQ(broken.length, 2u);  // the maximal ill-formed subpart
  EXPECT_FALSE(broken.well_formed);
}

TEST(Utf8, TrimsWhiteSpaceOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\n\v\f\r x \r\n", "x"},
      {"\xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAFx"
       "\xE2\x81\x9F\xE3\x80\x80",
       "x"},
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // U+200B (zero width space) is not White_Space
      {"\x1Cx\x1F", "\x1Cx\x1F"},          // nor are the information separators
      {"\xFFx\xFF", "\xFFx\xFF"},          // invalid bytes stay
      {"a b", "a b"},
      {"", ""},
  };
  for (const auto& [input, trimmed] : cases) EXPECT_EQ(trim_white_space(input), trimmed) << input;
}

}  // namespace
}  // namespace base
