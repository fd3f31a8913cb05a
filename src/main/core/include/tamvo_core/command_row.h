// One page command as a feature declares it: the name pages send and the handler that answers
// it, whose kind says where it runs. The dispatcher gathers every feature's rows
// (command_table.h).
#pragma once

#include <string_view>
#include <variant>

#include "answer.h"
#include "call.h"
#include "shell/invoke.h"

namespace tamvo::core {

// Runs to its end on the main thread, inside the dispatcher, so that the window handles no other
// event meanwhile; the dispatcher answers the page with what it returns.
using InlineHandler = Answer (*)(const Call& call);

// Runs as a task of the async runtime: the dispatcher moves the whole call into the task and
// returns at once. The handler answers exactly once through `responder`, at once or later from
// any thread; the page's promise stays pending until then. The call lives while the handler
// runs, the responder as long as a copy of it.
using TaskHandler = void (*)(const Call& call, shell::Responder responder);

struct CommandRow {
  std::string_view name;
  std::variant<InlineHandler, TaskHandler> handler;
};

}  // namespace tamvo::core
