// The window control and panel window commands. Tasks: the shell carries out their window
// operations on the main thread and they wait for the outcome.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

void tamvo_window_ctl(const core::Call& call, shell::Responder responder);
void tamvo_open_window(const core::Call& call, shell::Responder responder);

inline constexpr core::CommandRow kWindowCommands[] = {
    {"tamvo_window_ctl", tamvo_window_ctl},
    {"tamvo_open_window", tamvo_open_window},
};

}  // namespace tamvo::commands
