// Stand-ins for the sign-in hooks while the sign-in commands are not part of the build: no
// hand-off, and the shared sign-in reads as off, so no listener or watcher is installed.
#include "signin_hooks.h"

namespace tamvo {

std::string start_shared_session(const std::string& start_address) { return start_address; }

bool shared_signin_enabled() { return false; }

void on_main_window_event(const shell::Window&, const std::string&, const shell::WindowEvent&) {}

void run_signed_out_watcher(shell::Window, std::string) {}

}  // namespace tamvo
