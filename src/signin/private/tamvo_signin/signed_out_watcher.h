// Signing the main window out when the user signed out in another of the maker's applications
// (or with "--tamvo-signout"): the "signed-out-at" marker then grows past LAST_SIGNED_OUT_AT.
// run_signed_out_watcher and on_main_window_event are declared in signin_startup.h.
#pragma once

#include <chrono>
#include <string>

#include "shell/window.h"

namespace tamvo::app_signin {

inline constexpr std::chrono::milliseconds kWatchPeriod{1500};

// One check. A newer marker clears the window's web data and sends it to the start address.
// Answers whether the window shell still reaches the window (false: stop watching).
bool check_signed_out_elsewhere(const shell::Window& main_window, const std::string& start_address);

}  // namespace tamvo::app_signin
