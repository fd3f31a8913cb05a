/*
 * Checks the lookup from command name to table row, using the table itself as the source of names.
 * Each row must be found by its exact name and by no near variant of it, and its handler's variant
 * type must agree with a list of task commands kept here.
 */
#include "command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

namespace tamvo::entry {
namespace {

TEST(MatchCommand, EveryNameMatchesItsOwnRowOnly) {
  std::set<std::string_view> names;
  for (const core::CommandRow& row : command_rows()) {
    // Compares addresses, so a second row with the same name would fail here even if its contents
    // were equal.
    EXPECT_EQ(match_command(row.name), &row) << row.name;
    EXPECT_TRUE(std::visit([](auto handler) { return handler != nullptr; }, row.handler))
        << row.name;
    names.insert(row.name);
  }
  EXPECT_EQ(names.size(), command_rows().size());
}

TEST(MatchCommand, NearMissesNeverMatch) {
  for (const core::CommandRow& row : command_rows()) {
    const std::string_view name = row.name;
    std::string upper(name);
    // Works on a lowercase ASCII first letter, turning 't' into 'T'.
    upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    std::string last_upper(name);
    last_upper.back() = static_cast<char>(last_upper.back() - 'a' + 'A');
    // The variant with a trailing '\0' differs only in length, so a comparison that stops at the
    // terminator would wrongly match it.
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

TEST(MatchCommand, GateShowIsGateOpen) {
  const core::CommandRow* show = match_command("tamvo_gate_show");
  const core::CommandRow* open = match_command("tamvo_gate_open");
  ASSERT_TRUE(show && open);
  // Variant equality needs the same alternative and the same function pointer in both rows.
  EXPECT_TRUE(show->handler == open->handler);
}

// Tasks are the commands that wait for window operations or hand work to the blocking pool; the
// rest run inline on the main thread.
TEST(MatchCommand, EachCommandRunsInlineOrAsATask) {
  const std::set<std::string_view> tasks = {
      "tamvo_window_ctl",   "tamvo_open_window",   "tamvo_signin_mint",
      "tamvo_signin_share", "tamvo_signin_forget", "tamvo_signin_forget_here",
  };
  for (const core::CommandRow& row : command_rows()) {
    EXPECT_EQ(std::holds_alternative<core::TaskHandler>(row.handler), tasks.contains(row.name))
        << row.name;
  }
}

}  // namespace
}  // namespace tamvo::entry
