/*
 * Checks the environment variable that turns the shared sign-in off. switch_enables judges a given
 * value, and shared_signin_enabled reads the variable and applies that rule.
 */
#include "signin_switch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "signin_startup.h"

namespace tamvo::app_signin {
namespace {

TEST(SharedSigninSwitch, OnlyAZeroTrimmedOfWhiteSpaceTurnsItOff) {
  struct Case {
    std::optional<std::string> value;
    bool enabled;
  };
  // Any value other than a lone 0 leaves it on, including an absent or empty one. Some literals
  // are split after a hex escape, since a 0 straight after it would be read as one more hex digit.
  const Case cases[] = {
      {std::nullopt, true},
      {"", true},
      {"1", true},
      {"00", true},
      {"false", true},
      {"off", true},
      {"O", true},  // the capital letter, not the digit
      {"0x", true},
      {"\xE2\x80\x8B"
       "0",
       true},  // U+200B ZERO WIDTH SPACE is not White_Space
      {"0", false},
      {"  0  ", false},
      {"0\n", false},
      {"\t0\r\n", false},
      {"\xC2\xA0"
       "0",
       false},                   // U+00A0 NO-BREAK SPACE
      {"0\xE3\x80\x80", false},  // U+3000 IDEOGRAPHIC SPACE
  };
  for (const auto& c : cases) {
    EXPECT_EQ(switch_enables(c.value), c.enabled) << (c.value ? "\"" + *c.value + "\"" : "absent");
  }
}

// The variable changes between the calls, so a value cached on the first call would fail the
// second check.
TEST(SharedSigninSwitch, ReadsTheEnvironmentOnEveryCall) {
  ::unsetenv(kSwitchVariable);
  EXPECT_TRUE(shared_signin_enabled());
  ::setenv(kSwitchVariable, " 0\n", 1);
  EXPECT_FALSE(shared_signin_enabled());
  ::setenv(kSwitchVariable,
           "\xFF"
           "0",
           1);  // not UTF-8: on
  EXPECT_TRUE(shared_signin_enabled());
  ::unsetenv(kSwitchVariable);
}

}  // namespace
}  // namespace tamvo::app_signin
