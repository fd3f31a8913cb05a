/*
 * Compares the stored sign-out marker with the newest one acted on, both on a timer and when the
 * window gains focus. Both paths run the same check and share LAST_SIGNED_OUT_AT. The timer loop
 * ends once a check can no longer reach the window; the focus path ignores that answer.
 */
#include "signed_out_watcher.h"

#include <thread>

#include <weburl/url.h>

#include "last_signed_out.h"
#include "net/shared_dir.h"
#include "net/signout_marker.h"
#include "signin_log.h"
#include "signin_startup.h"

namespace tamvo::app_signin {

bool check_signed_out_elsewhere(const shell::Window& main_window,
                                const std::string& start_address) {
  // With 1000 already acted on, a marker of 1500 clears and navigates once; the next check reads
  // 1500 again, finds it no newer and only probes the window.
  const std::int64_t marker = signin::read_signed_out_at(signin::shared_dir());
  // One atomic raise: when the watcher and a focus check see the same new marker, only one of
  // them clears and navigates.
  if (raise_last_signed_out_at(marker)) {
    signin_log("signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
    (void)main_window.clear_all_browsing_data();
    if (const auto start = weburl::parse(start_address)) {
      return main_window.navigate(start->href()).ok();
    }
  }
  // The address itself is unused; only whether the window still answers matters. A start address
  // that does not parse also ends up here.
  return main_window.url().ok();
}

void run_signed_out_watcher(shell::Window main_window, std::string start_address) {
  // Sleeps before checking, so the first check comes one period after the thread starts.
  do {
    std::this_thread::sleep_for(kWatchPeriod);
  } while (check_signed_out_elsewhere(main_window, start_address));
}

void on_main_window_event(const shell::Window& main_window, const std::string& start_address,
                          const shell::WindowEvent& event) {
  if (event.kind != shell::WindowEventKind::FocusGained) return;
  (void)check_signed_out_elsewhere(main_window, start_address);
}

}  // namespace tamvo::app_signin
