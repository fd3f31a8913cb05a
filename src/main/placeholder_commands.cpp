// Stand-ins for the shell commands while their implementation is not part of the build: each
// answers "<command>: not available", so that pages get an answer and the program links.
#include "command_handlers.h"

namespace tamvo::commands {

namespace {

void not_available(const shell::Invoke& call) {
  call.responder().reject(call.command() + ": not available");
}

}  // namespace

void tts_stop(shell::Invoke call) { not_available(call); }
void tts_speak(shell::Invoke call) { not_available(call); }
void tts_available(shell::Invoke call) { not_available(call); }
void tamvo_gate_open(shell::Invoke call) { not_available(call); }
void tamvo_app_ready(shell::Invoke call) { not_available(call); }
void tamvo_open_app_window(shell::Invoke call) { not_available(call); }
void tamvo_window_ctl(shell::Invoke call) { not_available(call); }
void tamvo_open_window(shell::Invoke call) { not_available(call); }
void tamvo_update_begin(shell::Invoke call) { not_available(call); }
void tamvo_update_chunk(shell::Invoke call) { not_available(call); }
void tamvo_update_install(shell::Invoke call) { not_available(call); }

}  // namespace tamvo::commands
