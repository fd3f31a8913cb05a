// Access tables written as JSON: the application's commands, the default sets of the shell's
// command groups, and the grants of pages and windows (the form of the application's
// access.json).
#pragma once

#include <nlohmann/json.hpp>

#include "shell/acl.h"
#include "shell/result.h"

namespace shell {

// Builds one allow- and one deny- permission for each command of "app_commands" and of every
// group, grants them and the "core_default" sets to the local pages (when "grants"."local") and
// to each remote pattern, in the windows of "grants"."windows", and turns on the check of local
// calls. Fails when a pattern does not parse; throws nlohmann::json::exception when a member is
// missing or of the wrong type.
Result<AccessAuthority> access_from_tables(const nlohmann::json& tables);

}  // namespace shell
