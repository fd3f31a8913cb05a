// The update download and installer start commands, inline on the main thread and sharing the
// UpdateSlot of the managed state.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

Answer tamvo_update_begin(const Call& call);
Answer tamvo_update_chunk(const Call& call);
Answer tamvo_update_install(const Call& call);

inline constexpr CommandRow kUpdateCommands[] = {
    {"tamvo_update_begin", tamvo_update_begin},
    {"tamvo_update_chunk", tamvo_update_chunk},
    {"tamvo_update_install", tamvo_update_install},
};

}  // namespace tamvo::commands
