// The last steps of start-up: the application context on its own thread, then the shell.
#pragma once

#include <functional>

#include "base/result.h"
#include "shell/app.h"
#include "shell/context.h"

namespace tamvo::core {

inline constexpr int kContextFailedExit = 101;

using ContextFactory = std::function<base::Result<shell::AppContext>()>;

// Builds the context with `build_context` on a thread with an 8 MiB stack, waiting for it; a
// failure writes one line to standard error and answers kContextFailedExit, while exhausted
// memory is a fatal stop. Otherwise builds the application from `builder` and runs its event
// loop, which never returns; a failure to build the application is the fatal stop "error while
// running tamvo desktop shell".
int start_desktop(shell::Builder builder, const ContextFactory& build_context);

}  // namespace tamvo::core
