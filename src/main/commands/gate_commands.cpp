// "tamvo_gate_open" (also called as "tamvo_gate_show") and "tamvo_app_ready": inline, for the
// own page only.
#include "gate_commands.h"

#include "own_page.h"

namespace tamvo::commands {

core::Answer tamvo_gate_open(const core::Call& call) {
  const auto window = call.window();
  if (!window) return base::failure(window.error());
  if (!is_own_app_page(*window.value())) {
    return base::failure("gate: not the application's own page");
  }
  return core::to_answer(window.value()->show());
}

core::Answer tamvo_app_ready(const core::Call& call) {
  const auto window = call.window();
  if (!window) return base::failure(window.error());
  if (!is_own_app_page(*window.value())) {
    return base::failure("ready: not the application's own page");
  }
  return shell::Json();
}

}  // namespace tamvo::commands
