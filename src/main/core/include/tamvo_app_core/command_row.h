// One page command as a feature declares it: the name pages send, the handler that answers it,
// and where the handler runs. The dispatcher gathers every feature's rows (command_table.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/invoke.h"

namespace tamvo {

// Each handler reads its own arguments (args.h) and answers exactly once through
// call.responder(), at once or later from any thread.
using CommandHandler = void (*)(shell::Invoke call);

// Inline: to its end on the main thread, inside the dispatcher, so that the window handles no
// other event meanwhile. Task: the dispatcher moves the whole call into a task of the async
// runtime and returns at once; the page's promise stays pending until the task answers.
enum class Runs : std::uint8_t { Inline, Task };

struct CommandRow {
  std::string_view name;
  CommandHandler handler = nullptr;
  Runs runs = Runs::Inline;
};

}  // namespace tamvo
