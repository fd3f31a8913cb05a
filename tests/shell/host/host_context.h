// The test host's own application context: its access tables, its local page and its identity.
#pragma once

#include <shell/context.h>
#include <shell/result.h>

namespace shell_test_host {

// Fails only when the built-in tables do not parse.
shell::Result<shell::AppContext> host_context();

}  // namespace shell_test_host
