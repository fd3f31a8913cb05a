// The set-up hook: registers the update state, opens the main window on the panel and installs
// its hooks.
#pragma once

#include <string>

#include "base/result.h"
#include "shell/app.h"

namespace tamvo::entry {

// Runs once on the main thread when the event loop starts, before any window exists. Fails with
// the shell's error when the main window cannot be built; a window address that begins with
// "http" but does not parse is the fatal stop "invalid start address", a watcher thread that
// cannot start the fatal stop "failed to spawn thread".
base::Result<void> setup_app(shell::App app, std::string title, std::string start_address);

}  // namespace tamvo::entry
