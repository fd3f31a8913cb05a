// Whether a window shows the application's own panel page in its main window.
#pragma once

#include "command_window.h"

namespace tamvo::commands {

// True when the window is labelled "main" and its web view shows an https page on the
// panel's host (port, path, query and fragment play no part).
bool is_own_app_page(const core::CommandWindow& window);

}  // namespace tamvo::commands
