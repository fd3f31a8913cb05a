// The update download and installer start commands, inline on the main thread and sharing the
// UpdateSlot of the managed state.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

core::Answer tamvo_update_begin(const core::Call& call);
core::Answer tamvo_update_chunk(const core::Call& call);
core::Answer tamvo_update_install(const core::Call& call);

inline constexpr core::CommandRow kUpdateCommands[] = {
    {"tamvo_update_begin", tamvo_update_begin},
    {"tamvo_update_chunk", tamvo_update_chunk},
    {"tamvo_update_install", tamvo_update_install},
};

}  // namespace tamvo::commands
