#include "dispatch.h"

#include <utility>

#include "command_table.h"
#include "shell/runtime.h"

namespace tamvo {

bool dispatch_invoke(shell::Invoke call) {
  const CommandRow* row = match_command(call.command());
  if (!row) return false;
  switch (row->runs) {
    case Runs::Inline:
      row->handler(std::move(call));
      break;
    case Runs::Task:
      // The task owns the whole call; nothing waits for it.
      shell::spawn(
          [handler = row->handler, call = std::move(call)]() mutable { handler(std::move(call)); });
      break;
  }
  return true;
}

}  // namespace tamvo
