// The handlers of the page commands. Each takes the whole call, reads its own arguments (args.h),
// answers through call.responder(), and, when it runs as a task, spawns itself with
// shell::spawn. "tamvo_gate_show" is the same command as "tamvo_gate_open".
#pragma once

#include "shell/invoke.h"

namespace tamvo::commands {

// Speech (inline).
void tts_stop(shell::Invoke call);
void tts_speak(shell::Invoke call);
void tts_available(shell::Invoke call);
// Own-page gates and new instances (inline).
void tamvo_gate_open(shell::Invoke call);
void tamvo_app_ready(shell::Invoke call);
void tamvo_open_app_window(shell::Invoke call);
// Windows (tasks).
void tamvo_window_ctl(shell::Invoke call);
void tamvo_open_window(shell::Invoke call);
// Update download and installer start (inline).
void tamvo_update_begin(shell::Invoke call);
void tamvo_update_chunk(shell::Invoke call);
void tamvo_update_install(shell::Invoke call);

// Shared sign-in: "tamvo_signin_state" inline, the others tasks.
void tamvo_signin_mint(shell::Invoke call);
void spawn_signin_share(shell::Invoke call);
void tamvo_signin_state(shell::Invoke call);
void spawn_signin_forget(shell::Invoke call);
void spawn_signin_forget_here(shell::Invoke call);

}  // namespace tamvo::commands
