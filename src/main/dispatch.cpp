/*
 * Routes a page's call by name: the name is matched to a Command, the switch turns that into a
 * function pointer, and the call is moved into the function. The result tells the caller only
 * whether the name was known, not how the command fared.
 */
#include "dispatch.h"

#include <utility>

#include "command_handlers.h"
#include "command_table.h"

namespace tamvo {

namespace {

using Handler = void (*)(shell::Invoke);

Handler handler_of(Command command) {
  using namespace commands;
  switch (command) {
    case Command::TtsStop:
      return tts_stop;
    case Command::TtsSpeak:
      return tts_speak;
    case Command::TtsAvailable:
      return tts_available;
    // Both commands share one handler.
    case Command::GateOpen:
    case Command::GateShow:
      return tamvo_gate_open;
    case Command::AppReady:
      return tamvo_app_ready;
    case Command::WindowCtl:
      return tamvo_window_ctl;
    case Command::OpenWindow:
      return tamvo_open_window;
    case Command::SigninMint:
      return tamvo_signin_mint;
    case Command::UpdateBegin:
      return tamvo_update_begin;
    case Command::UpdateChunk:
      return tamvo_update_chunk;
    case Command::SigninShare:
      return spawn_signin_share;
    case Command::SigninState:
      return tamvo_signin_state;
    case Command::SigninForget:
      return spawn_signin_forget;
    case Command::UpdateInstall:
      return tamvo_update_install;
    case Command::OpenAppWindow:
      return tamvo_open_app_window;
    case Command::SigninForgetHere:
      return spawn_signin_forget_here;
  }
  return nullptr;
}

}  // namespace

bool dispatch_invoke(shell::Invoke call) {
  const auto command = match_command(call.command());
  // The call is still in this function's parameter here, so it is released on return without being
  // handed to a handler.
  if (!command) return false;
  // `handler_of` is called with the command, and the pointer it returns is then called with the
  // call. The name has to be matched before this move.
  handler_of (*command)(std::move(call));
  return true;
}

}  // namespace tamvo
