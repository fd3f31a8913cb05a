// Stand-ins for the sign-in commands while their implementation is not part of the build: each
// answers "<command>: not available", so that pages get an answer and the program links.
#include "command_handlers.h"

namespace tamvo::commands {

namespace {

void not_available(const shell::Invoke& call) {
  call.responder().reject(call.command() + ": not available");
}

}  // namespace

void tamvo_signin_mint(shell::Invoke call) { not_available(call); }
void spawn_signin_share(shell::Invoke call) { not_available(call); }
void tamvo_signin_state(shell::Invoke call) { not_available(call); }
void spawn_signin_forget(shell::Invoke call) { not_available(call); }
void spawn_signin_forget_here(shell::Invoke call) { not_available(call); }

}  // namespace tamvo::commands
