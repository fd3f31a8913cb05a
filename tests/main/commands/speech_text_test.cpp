#include "speech_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamvo::commands {
namespace {

using ::testing::ElementsAre;

TEST(SpeechRate, FollowsTheFloatFormula) {
  const struct {
    float rate;
    std::int32_t expected;
  } cases[] = {
      {0.1f, -90},
      {0.0f, -90},
      {-3.0f, -90},
      {0.05f, -90},
      {0.5f, -50},
      {1.0f, 0},
      {1.234f, 23},
      {1.235f, 24},
      {1.5f, 50},
      {2.0f, 100},
      {5.0f, 100},
      {1e30f, 100},
      {0.994f, -1},
      {-1e30f, -90},
      {std::numeric_limits<float>::infinity(), 100},
      {-std::numeric_limits<float>::infinity(), -90},
      {std::nanf(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(speech_rate_value(c.rate), c.expected) << "rate " << c.rate;
  }
}

TEST(SpeechLanguageTag, KeepsThePartBeforeTheFirstSeparator) {
  const struct {
    std::string_view lang, tag;
  } cases[] = {{"fa-IR", "fa"}, {"en_US", "en"}, {"de", "de"},    {"", ""},
               {"-x", ""},      {"_x", ""},      {"EN-us", "EN"}, {"zh_Hant-TW", "zh"}};
  for (const auto& c : cases) EXPECT_EQ(speech_language_tag(c.lang), c.tag) << c.lang;
}

TEST(FirstScalars, CutsByScalarValuesNotBytes) {
  EXPECT_EQ(first_scalars("abc", 400), "abc");
  EXPECT_EQ(first_scalars("", 400), "");
  EXPECT_EQ(first_scalars("abcdef", 3), "abc");
  // Two-, three- and four-byte scalars are kept whole.
  EXPECT_EQ(first_scalars("\u00e9\u062a\U0001F600x", 3), "\u00e9\u062a\U0001F600");
  std::string persian;
  for (int i = 0; i < 401; ++i) persian += "\u0633";
  EXPECT_EQ(first_scalars(persian, 400).size(), 800u);
}

TEST(BlankText, UsesUnicodeWhiteSpace) {
  for (const char* blank : {"", " ", "\t\n\r ", "\u00a0", "\u3000\u2028\u2029", "\x0b\x0c",
                            "\u0085\u1680\u2000\u200a\u202f\u205f"}) {
    EXPECT_TRUE(is_blank_text(blank)) << blank;
  }
  // Zero-width characters and the BOM are not White_Space.
  for (const char* text : {"a", " a ", "\u200b", "\ufeff", "-", "\u200e"}) {
    EXPECT_FALSE(is_blank_text(text)) << text;
  }
}

TEST(SpeakingArguments, PutsTheTextAfterTheEndOfOptions) {
  EXPECT_THAT(speaking_arguments("hello", std::nullopt, 1.0f),
              ElementsAre("-r", "0", "--", "hello"));
  EXPECT_THAT(speaking_arguments("-C", "fa-IR", 0.0f),
              ElementsAre("-r", "-90", "-l", "fa", "--", "-C"));
  EXPECT_THAT(speaking_arguments(" hi ", "", 5.0f),
              ElementsAre("-r", "100", "-l", "", "--", " hi "));
  EXPECT_THAT(speaking_arguments("x", "en_US", 1.5f),
              ElementsAre("-r", "50", "-l", "en", "--", "x"));
}

}  // namespace
}  // namespace tamvo::commands
