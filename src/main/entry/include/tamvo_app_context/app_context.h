// The application context: built once at start-up from the compiled-in settings.
#pragma once

#include <shell/context.h>

#include "base/result.h"

namespace tamvo::entry {

// The pages of dist-stub, as compiled into the program.
shell::EmbeddedAssets embedded_assets();

// Builds the whole context from built-in constants, keeping its own copy of `assets`. Fails only
// when a built-in value does not parse.
base::Result<shell::AppContext> build_app_context(const shell::EmbeddedAssets& assets);

}  // namespace tamvo::entry
