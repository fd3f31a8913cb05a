// "tamvo_gate_open" (also called as "tamvo_gate_show") and "tamvo_app_ready": inline, for the
// own page only.
#include "gate_commands.h"

#include "own_page.h"
#include "reply.h"

namespace tamvo::commands {

void tamvo_gate_open(shell::Invoke call) {
  const shell::Result<shell::Window> window = call.window();
  if (!window) return reject(call, window.error().message);
  if (!is_own_app_page(window.value())) return reject(call, "gate: not the application's own page");
  answer_null(call, window.value().show());
}

void tamvo_app_ready(shell::Invoke call) {
  const shell::Result<shell::Window> window = call.window();
  if (!window) return reject(call, window.error().message);
  if (!is_own_app_page(window.value())) {
    return reject(call, "ready: not the application's own page");
  }
  call.responder().resolve(nullptr);
}

}  // namespace tamvo::commands
