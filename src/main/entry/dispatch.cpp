/*
 * Finds the command's row by name and runs its handler according to its kind: an inline handler is
 * answered before this returns, a task handler runs in a spawned task.
 */
#include "dispatch.h"

#include <utility>

#include "command_table.h"
#include "shell/runtime.h"
#include "shell_call.h"

namespace tamvo::entry {

bool dispatch_invoke(shell::Invoke invoke) {
  const core::CommandRow* row = match_command(invoke.command());
  if (!row) return false;
  // The row is looked up first because this move gives the invoke away.
  ShellCall call(std::move(invoke));
  if (const auto* handler = std::get_if<core::InlineHandler>(&row->handler)) {
    core::answer(call.responder(), (*handler)(call));
  } else {
    // The task owns the whole call; nothing waits for it.
    shell::spawn([handler = std::get<core::TaskHandler>(row->handler), call = std::move(call)] {
      handler(call, call.responder());
    });
  }
  return true;
}

}  // namespace tamvo::entry
