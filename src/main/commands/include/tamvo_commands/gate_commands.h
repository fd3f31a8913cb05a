// The own-page gate, app-ready and new-instance commands, inline on the main thread.
// "tamvo_gate_show" is the same command as "tamvo_gate_open".
#pragma once

#include "command_row.h"

namespace tamvo::commands {

core::Answer tamvo_gate_open(const core::Call& call);
core::Answer tamvo_app_ready(const core::Call& call);
core::Answer tamvo_open_app_window(const core::Call& call);

inline constexpr core::CommandRow kGateCommands[] = {
    {"tamvo_gate_open", tamvo_gate_open},
    {"tamvo_gate_show", tamvo_gate_open},
    {"tamvo_app_ready", tamvo_app_ready},
    {"tamvo_open_app_window", tamvo_open_app_window},
};

}  // namespace tamvo::commands
