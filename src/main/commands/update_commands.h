// The update commands' helpers that the application and tests reach directly.
#pragma once

#include "shell/app.h"
#include "shell/result.h"
#include "update_progress.h"
#include "update_slot.h"

namespace tamvo::commands {

// Emits "tamvo://update-progress" with the progress to every listener in every window.
shell::Result<void> emit_update_progress(const shell::App& app, const UpdateProgress& progress);

// Body of the thread started after an installer: waits 0.9 s, then ends the application
// with exit code 0 (at once, after the shell's clean-up, when the event loop is gone).
void exit_after_installer_launch(shell::App app);

}  // namespace tamvo::commands
