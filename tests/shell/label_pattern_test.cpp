/*
 * Checks that a label pattern is matched against the whole label, with upper and lower case kept
 * apart. A table of pattern, label and expected result feeds one parameterized test, which builds
 * a fresh LabelPattern for each row. A trailing * stands for any ending, the empty one included:
 * "private-*" takes "private-" but not "private", which lacks the dash. A star inside a label is
 * ordinary text. A separate test checks that the pattern's text can be read back unchanged.
 */
#include "shell/label_pattern.h"

#include <gtest/gtest.h>

namespace {

struct LabelCase {
  const char* pattern;
  const char* label;
  bool matches;
};

class LabelPatternTable : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelPatternTable, MatchesWholeLabelCaseSensitively) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(shell::LabelPattern(c.pattern).matches(c.label), c.matches)
      << "pattern \"" << c.pattern << "\" label \"" << c.label << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    WindowLabels, LabelPatternTable,
    testing::Values(
        // The three window-label patterns of the access tables.
        LabelCase{"main", "main", true}, LabelCase{"main", "Main", false},
        LabelCase{"main", "MAIN", false}, LabelCase{"main", "maiN", false},
        LabelCase{"main", "main2", false}, LabelCase{"main", "xmain", false},
        LabelCase{"main", " main", false}, LabelCase{"main", "", false},
        LabelCase{"tamvo-battle-*", "tamvo-battle-", true},
        LabelCase{"tamvo-battle-*", "tamvo-battle-1", true},
        LabelCase{"tamvo-battle-*", "tamvo-battle-a-b*c", true},
        LabelCase{"tamvo-battle-*", "tamvo-battle", false},
        LabelCase{"tamvo-battle-*", "tamvo-battle_1", false},
        LabelCase{"tamvo-battle-*", "Tamvo-battle-1", false},
        LabelCase{"tamvo-battle-*", "xtamvo-battle-1", false},
        LabelCase{"tamvo-battle-*", "tamvo-game", false}, LabelCase{"private-*", "private-", true},
        LabelCase{"private-*", "private-42", true}, LabelCase{"private-*", "private", false},
        LabelCase{"private-*", "privatex", false}, LabelCase{"private-*", "Private-1", false}));

TEST(LabelPattern, KeepsItsText) {
  EXPECT_EQ(shell::LabelPattern("private-*").text(), "private-*");
}

}  // namespace
