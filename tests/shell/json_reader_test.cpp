// Call bodies: read as nlohmann::json::parse reads them, except lone surrogates as U+FFFD.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <shell/json_reader.h>

namespace {

using shell::read_json;
using shell::read_json_body;
using Json = nlohmann::json;

// The same kinds and values all the way down (Json's == takes 1, 1u and 1.0 for equal).
bool same(const Json& a, const Json& b) {
  // Json keeps signed, unsigned and float numbers as separate types, so 1 and 1.0 already part
  // here. The size check also lets the loops below walk b without an end test of their own.
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    // Json keeps its members sorted by key, so two objects with the same keys line up when both
    // iterators move in step, whatever order the text had.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !same(*i, *j)) return false;
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  if (a.is_number_float()) {
    const double x = a.get<double>(), y = b.get<double>();
    // The bytes are compared because == takes -0.0 and 0.0 for equal, and a reader that dropped
    // the sign would go unnoticed.
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  // Null, booleans, strings and integers end here. Their types are known to match, so == has no
  // number kinds to convert between.
  return a == b;
}

// read_json gives what nlohmann::json::parse gives, or refuses where it refuses.
void expect_like_nlohmann(const std::string& text) {
  // The last argument turns exceptions off: text that the library refuses comes back as a
  // discarded value, which the next check reads as "must be refused".
  const Json want = Json::parse(text.begin(), text.end(), nullptr, false);
  const std::optional<Json> got = read_json(text);
  // A failed ASSERT leaves this helper but not the test that called it, so the remaining texts are
  // still tried.
  ASSERT_EQ(got.has_value(), !want.is_discarded()) << "text: " << text;
  if (got) {
    EXPECT_TRUE(same(*got, want)) << "text: " << text << " got " << got->dump();
  }
}

TEST(JsonReader, ReadsAndRefusesAsNlohmann) {
  // The elements are std::string and not const char* because some hold NUL bytes. Those give their
  // length explicitly, as in "1\0garbage" with 9; a plain literal would be cut at the first NUL
  // and test something else.
  const std::string texts[] = {
      // numbers and their kinds
      "0",
      "-0",
      "7",
      "-7",
      "1.5",
      "-0.0",
      "0.1e1",
      "1E+2",
      "1e-2",
      "2.5E-3",
      "1e308",
      "4.9e-324",
      "18446744073709551615",
      "18446744073709551616",
      "9223372036854775807",
      "-9223372036854775808",
      "-9223372036854775809",
      "123456789012345678901234567890",
      "1e309",
      "-1e309",
      "01",
      "-01",
      "1.",
      ".5",
      "+1",
      "-",
      "1e",
      "1e+",
      "0x10",
      "1.5.5",
      "NaN",
      "Infinity",
      // words
      "true",
      "false",
      "null",
      "tru",
      "nul",
      "True",
      "truex",
      "[true false]",
      // strings and escapes
      R"("")",
      R"("a\"b")",
      R"("\/\\\b\f\n\r\t")",
      R"("\u0000")",
      R"("\u00e9\u20AC")",
      R"("\ud834\udd1e")",
      R"("\ud834")",
      R"("\udd1e")",
      R"("\ud834\u0041")",
      R"("\u12")",
      R"("\u12G4")",
      R"("\x")",
      R"("\')",
      "\"unterminated",
      "\"tab\tinside\"",
      "\"\x7f\"",
      "\"\xC3\xA9\"",
      "\"\xF0\x9F\x98\x80\"",
      "\"\xC0\xAF\"",
      "\"\xC3\"",
      "\"\xE0\x80\x80\"",
      "\"\xED\xA0\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xF5\x80\x80\x80\"",
      "\"\xFF\"",
      "\"\x80\"",
      // containers
      "[]",
      "{}",
      " [ 1 , [ ] , { } ] ",
      R"({"a":1,"a":2})",
      R"({"b":1,"a":[{"c":null}]})",
      "[1,]",
      "[,1]",
      "{\"a\":1,}",
      "{\"a\"}",
      "{\"a\" 1}",
      "{1:2}",
      "[1 2]",
      "[",
      "]",
      "{\"a\":1}}",
      "[[]",
      "{\"\\ud834\\udd1e\":true}",
      // the text around the value
      "",
      " ",
      " 1 ",
      "\n\r\t1",
      "1 2",
      "\xEF\xBB\xBF[1]",
      "\xEF\xBB[1]",
      "\xEF\xBB\xBF",
      "\f1",
      std::string("1\0garbage", 9),
      std::string("[1]\0", 4),
      std::string("\0", 1),
      std::string("[1\0]", 4),
      std::string("\"a\0\"", 4),
  };
  for (const auto& text : texts) expect_like_nlohmann(text);
}

TEST(JsonReader, ReadsStringsAroundEveryWordBoundary) {
  // Plain runs are passed eight bytes at a time: put each kind of special byte at each place.
  const std::string specials[] = {"\\\"", "\\n",  "\\u00e9", "\xC3\xA9",
                                  "\x01", "\x7f", "\xC3",    "\\"};
  // The opening quote is byte 0, so the special begins at byte at + 1, that is 1 to 20. That meets
  // each of the eight offsets within a word at least twice.
  for (std::size_t at = 0; at < 20; ++at) {
    for (const auto& special : specials) {
      // What follows the special matters for the lone backslash: before a 'b' it forms the valid
      // escape \b, while at 19 it escapes the closing quote and leaves the string open. The
      // expected result therefore comes from nlohmann and not from a table.
      std::string text = "\"" + std::string(at, 'a') + special + std::string(19 - at, 'b') + "\"";
      expect_like_nlohmann(text);
      expect_like_nlohmann(text.substr(0, text.size() - 1));  // unterminated
    }
  }
}

TEST(JsonReader, GivesNumberKindsAndTheLastRepeatedKey) {
  const auto got =
      read_json(R"({"u":1,"i":-1,"f":1.0,"big":18446744073709551616,"k":1,"k":"last"})");
  ASSERT_TRUE(got);
  EXPECT_TRUE((*got)["u"].is_number_unsigned());
  // is_number_integer is true for unsigned values as well, so the second half is what shows that
  // -1 is held as signed.
  EXPECT_TRUE((*got)["i"].is_number_integer() && !(*got)["i"].is_number_unsigned());
  EXPECT_TRUE((*got)["f"].is_number_float());
  // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer can hold, so the value
  // falls back to a double.
  EXPECT_TRUE((*got)["big"].is_number_float());
  EXPECT_EQ((*got)["k"], "last");
  // The text has six members, two of them named "k". The later one replaces the earlier, which
  // leaves five.
  EXPECT_EQ(got->size(), 5u);
}

TEST(JsonReader, ReadsDeepNestingWithoutRecursion) {
  // A reader that called itself once per bracket would need 200000 nested calls here, which can
  // exhaust the stack.
  const std::size_t depth = 200000;
  const auto got = read_json(std::string(depth, '[') + std::string(depth, ']'));
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->is_array());
  // With one closing bracket missing the outermost array stays open, so depth alone must not make
  // the text pass.
  EXPECT_FALSE(read_json(std::string(depth, '[') + std::string(depth - 1, ']')));
}
using shell::replace_lone_surrogates;

// Both strings are JSON text as written, before any escape is decoded; the name is printed when a
// case fails.
struct RewriteCase {
  const char* name;
  std::string in;
  std::string out;
};

TEST(JsonReader, ReplacesOnlyLoneSurrogateEscapes) {
  const RewriteCase cases[] = {
      {"no escape", R"("plain")", R"("plain")"},
      {"high alone at the end", R"("ab\ud83d")", R"("ab\uFFFD")"},
      {"high before text", R"("\ud83dx")", R"("\uFFFDx")"},
      {"low alone", R"("\ude00")", R"("\uFFFD")"},
      {"upper-case hex", R"("\uD83D")", R"("\uFFFD")"},
      {"pair kept", R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
      {"high, then a pair", R"("\ud83d\ud83d\ude00")", R"("\uFFFD\ud83d\ude00")"},
      {"low before high", R"("\ude00\ud83d")", R"("\uFFFD\uFFFD")"},
      {"high before another escape", R"("\ud83d\n")", R"("\uFFFD\n")"},
      {"escaped backslash then u", R"("\\ud83d")", R"("\\ud83d")"},
      {"escaped backslash, then a lone high", R"("\\\ud83d")", R"("\\\uFFFD")"},
      {"non-surrogate escapes", R"("\u00e9\u0041\ue000\ud7ff")", R"("\u00e9\u0041\ue000\ud7ff")"},
      {"short escape at the end", R"("\ud83)", R"("\ud83)"},
      {"lone backslash at the end", "\"a\\", "\"a\\"},
      {"in keys and nested values", R"({"\udc00":["\ud800"]})", R"({"\uFFFD":["\uFFFD"]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(replace_lone_surrogates(c.in), c.out) << c.name;
}

// The body is raw text and want is the decoded value, so these cases cover the replacement and the
// parse together.
struct ReadCase {
  const char* name;
  std::string body;
  std::optional<nlohmann::json> want;  // nullopt: refused
};

TEST(JsonReader, ReadsBodiesWithLoneSurrogatesAsReplacementCharacters) {
  // A braced list of pairs that begin with a string builds an object, so json{{"text", ...}} is
  // {"text": ...}; the array case names json::array to avoid that reading. The body with a
  // trailing comma shows that replacing a surrogate does not make other broken JSON acceptable.
  const ReadCase cases[] = {
      // A speech text cut after the high half of an emoji, as the page's bridge sends it.
      {"cut speech text", R"({"text":"hi \ud83d"})", nlohmann::json{{"text", "hi \xEF\xBF\xBD"}}},
      {"low alone", R"(["\udc00x"])", nlohmann::json::array({"\xEF\xBF\xBDx"})},
      {"pair", R"("\ud83d\ude00")", nlohmann::json("\xF0\x9F\x98\x80")},
      {"escaped backslash-u text", R"("\\ud83d")", nlohmann::json("\\ud83d")},
      {"not JSON", R"({"a":)", std::nullopt},
      {"not JSON besides a lone surrogate", R"({"a":"\ud83d",})", std::nullopt},
      {"bad escape", R"("\x")", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = read_json_body(c.body);
    // Presence is compared first, because both optionals are dereferenced below. A mismatch ends
    // the test at that case.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.name;
    }
  }
}

}  // namespace
