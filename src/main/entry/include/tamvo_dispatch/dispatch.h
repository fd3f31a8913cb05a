// The application's invoke handler: the page commands of command_table.h, by name.
#pragma once

#include "shell/invoke.h"

namespace tamvo::entry {

// Hands the call to its command's handler and answers true; false, with the call released
// unanswered, for any other name (the shell then answers "Command <name> not found").
bool dispatch_invoke(shell::Invoke call);

}  // namespace tamvo::entry
