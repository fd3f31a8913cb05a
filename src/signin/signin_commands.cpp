// The page commands of the shared sign-in.
#include "signin_commands.h"

#include <string>
#include <string_view>
#include <utility>

#include <weburl/url.h>

#include "job_runner.h"
#include "last_signed_out.h"
#include "net/shared_dir.h"
#include "net/signin_config.h"
#include "net/signout_marker.h"
#include "own_page.h"
#include "signin_jobs.h"
#include "signin_log.h"
#include "signin_startup.h"
#include "tamvo_settings.h"

namespace tamvo::app_signin {

namespace {

// Pages outside the main window's own panel page are told only "no".
constexpr std::string_view kNotOwnPage = "no";

JobDone answer_with(const shell::Responder& responder) {
  return [responder](JobResult result) { core::answer(responder, core::to_answer(result)); };
}

// Signs out everywhere unless the shared sign-in is off (then success with false).
void forget_shared_signin(JobDone done) {
  if (!shared_signin_enabled()) return done(false);
  run_blocking_job(
      [dir = signin::shared_dir()]() mutable { return run_forget_job(std::move(dir)); },
      std::move(done));
}

using RecordJob = JobResult (*)(std::string shared_dir, std::string text);

// Mint and share: window, argument, own page, switch, then the job.
void run_record_command(const core::Call& call, const shell::Responder& responder,
                        std::string_view key, RecordJob job) {
  const auto window = call.window();
  if (!window) return responder.reject(window.error());
  auto text = core::args::read_string(call.args(), key);
  if (!text) return responder.reject(text.error());
  if (!commands::is_own_app_page(*window.value()))
    return responder.reject(std::string(kNotOwnPage));
  if (!shared_signin_enabled()) return responder.resolve(false);
  run_blocking_job(
      [job, dir = signin::shared_dir(), text = std::move(text).value()]() mutable {
        return job(std::move(dir), std::move(text));
      },
      answer_with(responder));
}

// After a successful sign-out everywhere: this application's own web data go, and the window
// returns to the panel. The marker the sign-out wrote is stored first, so the watcher does not
// clear a second time for it.
void sign_this_window_out(const core::CommandWindow& window) {
  store_last_signed_out_at(signin::read_signed_out_at(signin::shared_dir()));
  signin_log("forget: this app clears its cookies now");
  (void)window.clear_all_browsing_data();
  if (const auto panel = weburl::parse(PANEL_URL)) (void)window.navigate(panel->href());
}

}  // namespace

void tamvo_signin_mint(const core::Call& call, shell::Responder responder) {
  run_record_command(call, responder, "access", run_mint_job);
}

void tamvo_signin_share(const core::Call& call, shell::Responder responder) {
  run_record_command(call, responder, "ticket", run_adopt_job);
}

core::Answer tamvo_signin_state(const core::Call& call) {
  const auto window = call.window();
  if (!window) return base::failure(window.error());
  if (!commands::is_own_app_page(*window.value())) return base::failure(std::string(kNotOwnPage));
  bool signed_in = false;
  if (shared_signin_enabled()) {
    // No lock: a read that fails counts as signed out, and no error is shown.
    const auto config = signin::signin_config_for(signin::shared_dir());
    const auto record = signin::read_shared_record(config);
    signed_in = record && record.value().has_value();
  }
  return shell::Json{{"signed_in", signed_in}};
}

void tamvo_signin_forget(const core::Call&, shell::Responder responder) {
  forget_shared_signin(answer_with(responder));
}

void tamvo_signin_forget_here(const core::Call& call, shell::Responder responder) {
  const auto window = call.window();
  if (!window) return responder.reject(window.error());
  if (!commands::is_own_app_page(*window.value()))
    return responder.reject(std::string(kNotOwnPage));
  forget_shared_signin([window = window.value(), responder](JobResult result) {
    if (result) sign_this_window_out(*window);
    core::answer(responder, core::to_answer(result));
  });
}

}  // namespace tamvo::app_signin
