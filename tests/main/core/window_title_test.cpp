#include "window_title.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tamvo::core {
namespace {

using Var = std::optional<std::string>;
const Var unset = std::nullopt;

TEST(PersianTitle, IsStoredCodePointForCodePoint) {
  const std::u32string expected = {0x067E, 0x0627, 0x06CC, 0x0627, 0x0646, 0x0647, 0x0654,
                                   0x0020, 0x0628, 0x0627, 0x0632, 0x0627, 0x0631, 0x0020,
                                   0x0648, 0x0020, 0x062A, 0x062D, 0x0644, 0x06CC, 0x0644,
                                   0x0650, 0x0020, 0x06A9, 0x0645, 0x0651, 0x06CC};
  std::string utf8;
  for (char32_t c : expected) {  // all in U+0000..U+07FF or U+0800..U+FFFF
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  EXPECT_EQ(kPersianTitle, utf8);
  EXPECT_EQ(kPersianTitle.size(), 50u);
  EXPECT_EQ(kEnglishTitle.size(), 30u);
}

struct TitleCase {
  const char* what;
  LocaleEnv env;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
  bool persian;
};

TEST(LocalizedWindowTitle, FollowsTheLocaleRules) {
  const TitleCase cases[] = {
      {"nothing set", {unset, unset, unset, unset}, false},
      {"LANG fa_IR", {unset, unset, unset, "fa_IR.UTF-8"}, true},
      {"LANG en_US", {unset, unset, unset, "en_US.UTF-8"}, false},
      {"C.UTF-8 beats LANGUAGE", {"fa", unset, unset, "C.UTF-8"}, false},
      {"LC_ALL POSIX", {unset, "POSIX", unset, "fa_IR.UTF-8"}, false},
      {"LC_ALL C with LANGUAGE fa", {"fa", "C", unset, unset}, false},
      {"LC_ALL first", {unset, "en_US.UTF-8", unset, "fa_IR.UTF-8"}, false},
      {"empty LC_ALL passed over", {unset, "", unset, "fa_IR.UTF-8"}, true},
      {"blank LC_ALL passed over", {unset, " \t ", unset, "fa_IR.UTF-8"}, true},
      {"LC_MESSAGES before LANG", {unset, unset, "fa_IR", "en_US"}, true},
      {"LANGUAGE fa:en", {"fa:en", unset, unset, "en_US.UTF-8"}, true},
      {"LANGUAGE empty first element", {":en", unset, unset, "fa_IR.UTF-8"}, false},
      {"LANGUAGE only colons", {"::", unset, unset, "fa_IR.UTF-8"}, true},
      {"LANGUAGE blanks", {"   ", unset, unset, "fa_IR.UTF-8"}, true},
      {"LANGUAGE alone does not count", {"fa", unset, unset, unset}, false},
      {"lower-case c is not C", {"fa", unset, unset, "c.UTF-8"}, true},
      {"C. prefix only", {unset, unset, unset, "C"}, false},
      {"CX is a locale", {"fa", unset, unset, "CX"}, true},
      {"LANGUAGE elements trimmed", {" fa : en ", unset, unset, "en_US.UTF-8"}, true},
      {"trimmed locale", {unset, unset, unset, "\u00A0fa_IR\n"}, true},
      {"trimmed C", {"fa", unset, unset, " C "}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localized_window_title(c.env), c.persian ? kPersianTitle : kEnglishTitle) << c.what;
  }
}

// The environment-reading entry: a LANG that is not UTF-8 counts as unset.
TEST(LocalizedWindowTitle, ReadsTheEnvironment) {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
  ::setenv("LANG", "fa_IR.UTF-8", 1);
  EXPECT_EQ(localized_window_title(), kPersianTitle);
  ::setenv("LC_MESSAGES", "fa_IR.\xff", 1);  // not UTF-8: passed over
  ::setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(localized_window_title(), kEnglishTitle);
  ::setenv("LANG", "fa\xc3", 1);
  ::setenv("LANGUAGE", "fa", 1);
  EXPECT_EQ(localized_window_title(), kEnglishTitle);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
}

}  // namespace
}  // namespace tamvo::core
