// The command rows held against the compiled-in access table (config/access.json): each command
// the table lets through to the dispatcher has a row, except the three that answer "not found".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "app_context.h"
#include "command_table.h"
#include "dispatch.h"

namespace tamvo::entry {
namespace {

// Keys of the shell's own groups; every other admitted key reaches the dispatcher.
constexpr std::string_view kShellGroupPrefix = "plugin:";

std::set<std::string, std::less<>> application_commands() {
  auto context = build_app_context(embedded_assets());
  EXPECT_TRUE(context.ok()) << (context.ok() ? "" : context.error());
  std::set<std::string, std::less<>> keys;
  if (!context.ok()) return keys;
  for (const auto& [key, grants] : context.value().acl.allowed) {
    if (!key.starts_with(kShellGroupPrefix)) keys.insert(key);
  }
  return keys;
}

bool dispatched(std::string_view name) {
  return dispatch_invoke(
      shell::Invoke(std::string(name), shell::InvokeBody{}, shell::Responder(nullptr), nullptr));
}

TEST(CommandAccess, EveryAdmittedCommandHasARowOrIsNotFound) {
  const auto admitted = application_commands();
  std::set<std::string_view> without_row;
  for (const std::string& key : admitted) {
    const core::CommandRow* row = match_command(key);
    if (row) {
      EXPECT_EQ(row->name, key);
    } else {
      without_row.insert(key);
      EXPECT_FALSE(dispatched(key)) << key;
    }
  }
  EXPECT_EQ(without_row, (std::set<std::string_view>{"pelk_devtools", "pelk_private_window",
                                                     "pelk_set_options"}));
}

TEST(CommandAccess, EveryRowHasAnAccessEntry) {
  const auto admitted = application_commands();
  for (const core::CommandRow& row : command_rows()) {
    EXPECT_TRUE(admitted.contains(row.name)) << row.name;
  }
}

}  // namespace
}  // namespace tamvo::entry
