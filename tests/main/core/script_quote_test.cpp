#include "script_quote.h"

#include <gtest/gtest.h>

namespace tamvo::core {
namespace {

struct Case {
  std::string input;
  std::string quoted;
};

TEST(QuoteScriptString, EveryRowOfTheTable) {
  using namespace std::string_literals;
  const Case cases[] = {
      {"", R"("")"},
      {" !'azAZ09~`{}", R"(" !'azAZ09~`{}")"},
      {"\"", R"("\"")"},
      {"\\", R"("\\")"},
      {"\t\n\r", R"("\t\n\r")"},
      {"a\0b"s, R"("a\0b")"},
      {"\0"s, R"("\0")"},
      {"\0"s
       "1",
       R"("\u{0}1")"},  // "\01" would be an octal escape
      {"\x01\x1f", R"("\u{1}\u{1f}")"},
      // Grapheme_Extend
      {"e\u0301", R"("e\u{301}")"},
      {"\u064B", R"("\u{64b}")"},
      {"\u2764\uFE0F", "\"\u2764\\u{fe0f}\""},
      {"\u200C", R"("\u{200c}")"},
      // Cc, Cf, Cn, Co, Zl, Zp, Zs
      {"\x7F", R"("\u{7f}")"},
      {"\u0085", R"("\u{85}")"},
      {"\u00A0", R"("\u{a0}")"},
      {"\u00AD", R"("\u{ad}")"},
      {"\u200E", R"("\u{200e}")"},
      {"\u2028\u2029", R"("\u{2028}\u{2029}")"},
      {"\u3000", R"("\u{3000}")"},
      {"\uFEFF", R"("\u{feff}")"},
      {"\uE000", R"("\u{e000}")"},
      {"\U000F0000", R"("\u{f0000}")"},
      {"\U000E0001", R"("\u{e0001}")"},
      {"\U0010FFFF", R"("\u{10ffff}")"},
      {"\xF4\x8F\xBF\xBE", R"("\u{10fffe}")"},  // noncharacter, Cn
      // printed as UTF-8
      {"\u067E\u0627 \u06CC", "\"\u067E\u0627 \u06CC\""},
      {"\u00E9\u20AC\U0001F600\u00AB\u00BB", "\"\u00E9\u20AC\U0001F600\u00AB\u00BB\""},
      {"\u0647\u0654", "\"\u0647\\u{654}\""},
      // not UTF-8
      {"a\xFFz", R"("a\u{fffd}z")"},
      {"\xED\xA0\x80", R"("\u{fffd}\u{fffd}\u{fffd}")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote_script_string(c.input), c.quoted) << c.quoted;
  }
}

}  // namespace
}  // namespace tamvo::core
