/*
 * Checks that the command lookup is an exact, one-to-one match between the listed names and the
 * command values. The first test goes from name to value and back and collects the values; the
 * second derives near misses from the same list, adds some fixed strings and expects no value for
 * them. Both walk one shared array, so a name added there is covered by both.
 */
#include "command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tamvo {
namespace {

constexpr std::string_view NAMES[] = {
    "tts_stop",
    "tts_speak",
    "tts_available",
    "tamvo_gate_open",
    "tamvo_gate_show",
    "tamvo_app_ready",
    "tamvo_window_ctl",
    "tamvo_open_window",
    "tamvo_signin_mint",
    "tamvo_update_begin",
    "tamvo_update_chunk",
    "tamvo_signin_share",
    "tamvo_signin_state",
    "tamvo_signin_forget",
    "tamvo_update_install",
    "tamvo_open_app_window",
    "tamvo_signin_forget_here",
};

TEST(MatchCommand, EveryNameMatchesItselfOnly) {
  std::set<Command> seen;
  for (std::string_view name : NAMES) {
    const auto command = match_command(name);
    ASSERT_TRUE(command.has_value()) << name;
    EXPECT_EQ(command_name(*command), name);
    seen.insert(*command);
  }
  // The set drops duplicates, so two names that give one value, or a list shorter than
  // COMMAND_COUNT, fail here.
  EXPECT_EQ(seen.size(), COMMAND_COUNT);
}

TEST(MatchCommand, NearMissesNeverMatch) {
  for (std::string_view name : NAMES) {
    std::string upper(name);
    // The shift works only on lower-case ASCII letters, which every listed name has at both ends:
    // "tts_stop" gives "Tts_stop" here and "tts_stoP" below.
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    std::string last_upper(name);
    last_upper.back() = static_cast<char>(last_upper.back() - 'a' + 'A');
    // The appended zero byte counts towards the string's length, nine bytes for "tts_stop", so a
    // lookup that stopped at a terminator would match and fail the test.
    const std::string misses[] = {upper,
                                  last_upper,
                                  std::string(name) + "x",
                                  std::string(name.substr(0, name.size() - 1)),
                                  std::string(name) + '\0',
                                  " " + std::string(name)};
    for (const auto& miss : misses) EXPECT_FALSE(match_command(miss)) << miss;
  }
  for (std::string_view other :
       {"", "tts", "pelk_devtools", "pelk_private_window", "pelk_set_options", "tamvo_gate_opem",
        "tamvo_signin_forget_herex", "tamvo_signin_forget_here_and_there"}) {
    EXPECT_FALSE(match_command(other)) << other;
  }
}

}  // namespace
}  // namespace tamvo
