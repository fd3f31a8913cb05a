// The window control and panel window commands. Tasks: the shell carries out their window
// operations on the main thread and they wait for the outcome.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

void tamvo_window_ctl(shell::Invoke call);
void tamvo_open_window(shell::Invoke call);

inline constexpr CommandRow kWindowCommands[] = {
    {"tamvo_window_ctl", tamvo_window_ctl, Runs::Task},
    {"tamvo_open_window", tamvo_open_window, Runs::Task},
};

}  // namespace tamvo::commands
