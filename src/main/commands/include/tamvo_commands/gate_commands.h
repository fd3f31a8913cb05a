// The own-page gate, app-ready and new-instance commands, inline on the main thread.
// "tamvo_gate_show" is the same command as "tamvo_gate_open".
#pragma once

#include "command_row.h"

namespace tamvo::commands {

void tamvo_gate_open(shell::Invoke call);
void tamvo_app_ready(shell::Invoke call);
void tamvo_open_app_window(shell::Invoke call);

inline constexpr CommandRow kGateCommands[] = {
    {"tamvo_gate_open", tamvo_gate_open, Runs::Inline},
    {"tamvo_gate_show", tamvo_gate_open, Runs::Inline},
    {"tamvo_app_ready", tamvo_app_ready, Runs::Inline},
    {"tamvo_open_app_window", tamvo_open_app_window, Runs::Inline},
};

}  // namespace tamvo::commands
