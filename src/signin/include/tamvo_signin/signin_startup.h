// What start-up needs of the shared sign-in: the switch, the start-up hand-off, and the
// signed-out-elsewhere watcher with its focus listener.
#pragma once

#include <functional>
#include <string>

#include "shell/window.h"
#include "signin_switch.h"

namespace tamvo::app_signin {

// The session hand-off address, or a copy of the start address; never fails. When a shared
// record is found, `before_platform_requests` (if any) is called on this thread just before
// the first request to the platform leaves.
std::string start_shared_session(const std::string& start_address,
                                 const std::function<void()>& before_platform_requests = {});

// The main window's event listener: runs the signed-out check when the window gains focus.
void on_main_window_event(const shell::Window& main_window, const std::string& start_address,
                          const shell::WindowEvent& event);

// Body of the watcher thread: checks every 1.5 s until the main window is gone.
void run_signed_out_watcher(shell::Window main_window, std::string start_address);

}  // namespace tamvo::app_signin
