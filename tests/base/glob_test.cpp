#include "base/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GlobMatch, OnlyTheStarIsSpecial) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"*", "", true},
      {"*", "anything", true},
      {"**", "", true},
      {"", "", true},
      {"", "a", false},
      {"*-x", "a-x-x", true},
      {"a*a", "a", false},
      {"a*a", "aa", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYcZ", false},
      {"*c", "abcabd", false},
      // Only '*' is special; '?' and '[' stand for themselves.
      {"a?", "ab", false},
      {"a?", "a?", true},
      {"[ab]", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::glob_match(c.pattern, c.text), c.matches)
        << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
  }
}

TEST(GlobMatch, LongTextsStayFast) {
  // Backtracking is bounded by the last star, so this ends at once.
  const std::string text(20000, 'a');
  EXPECT_FALSE(base::glob_match("*a*a*a*a*a*b", text));
}

}  // namespace
