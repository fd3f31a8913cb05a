// The update download and installer start commands, inline on the main thread and sharing the
// UpdateSlot of the managed state, and the helpers that the application and tests reach directly.
#pragma once

#include "command_row.h"
#include "shell/app.h"
#include "shell/result.h"
#include "update_progress.h"
#include "update_slot.h"

namespace tamvo::commands {

void tamvo_update_begin(shell::Invoke call);
void tamvo_update_chunk(shell::Invoke call);
void tamvo_update_install(shell::Invoke call);

inline constexpr CommandRow kUpdateCommands[] = {
    {"tamvo_update_begin", tamvo_update_begin, Runs::Inline},
    {"tamvo_update_chunk", tamvo_update_chunk, Runs::Inline},
    {"tamvo_update_install", tamvo_update_install, Runs::Inline},
};

// Emits "tamvo://update-progress" with the progress to every listener in every window.
shell::Result<void> emit_update_progress(const shell::App& app, const UpdateProgress& progress);

// Body of the thread started after an installer: waits 0.9 s, then ends the application
// with exit code 0 (at once, after the shell's clean-up, when the event loop is gone).
void exit_after_installer_launch(shell::App app);

}  // namespace tamvo::commands
