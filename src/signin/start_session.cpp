// The start-up hand-off: turn a shared record left by any of the maker's applications into a
// one-time ticket, so that the main window opens already signed in.
#include <functional>
#include <string>

#include "last_signed_out.h"
#include "net/device_lock.h"
#include "net/signin_config.h"
#include "net/signout_marker.h"
#include "net/sso_requests.h"
#include "outcomes.h"
#include "signin_log.h"
#include "signin_startup.h"
#include "url/handoff_url.h"
#include "url/safe_next_path.h"

namespace tamvo::app_signin {

namespace {

using signin::failure;
using HandOff = signin::Result<std::string, StartOutcome>;

// A refusal by the platform means the stored sign-in is dead: drop it so nobody retries it.
StartOutcome failed_request(signin::SigninConfig& config, signin::NetError error) {
  if (error == signin::NetError::Refused) (void)config.vault.remove();
  return start_outcome_of(error);
}

// Everything that happens under the device lock: read, refresh, renew, ticket.
HandOff hand_off_locked(signin::SigninConfig& config, const std::string& start_address,
                        const std::function<void()>& before_platform_requests) {
  auto stored = signin::read_shared_record(config);
  if (!stored) return failure(StartOutcome::NoVault);
  if (!stored.value()) return failure(StartOutcome::NoRecord);
  const signin::SharedRecord& record = *stored.value();
  if (before_platform_requests) before_platform_requests();

  auto tokens = signin::request_refresh(config.client, record.refresh_token);
  if (!tokens) return failure(failed_request(config, tokens.error()));

  // The old record stays when the renewed one cannot be made or stored.
  auto renewed = signin::SharedRecord::make(record.user_id, tokens.value().refresh_token);
  if (!renewed) return failure(StartOutcome::NoVault);
  if (!config.vault.store(renewed->to_json())) return failure(StartOutcome::NoVault);

  auto ticket = signin::request_ticket(config.client, tokens.value().access_token);
  if (!ticket) return failure(failed_request(config, ticket.error()));
  return signin::handoff_url(ticket.value(), signin::safe_next_path(start_address));
}

HandOff hand_off(signin::SigninConfig& config, const std::string& start_address,
                 const std::function<void()>& before_platform_requests) {
  auto lock = signin::acquire_device_lock(config.shared_dir, config.lock_wait);
  if (!lock) return failure(StartOutcome::Busy);
  HandOff result = hand_off_locked(config, start_address, before_platform_requests);
  lock.value().release();
  return result;
}

}  // namespace

std::string start_shared_session(const std::string& start_address,
                                 const std::function<void()>& before_platform_requests) {
  if (!shared_signin_enabled()) {
    signin_log("start: off");
    return start_address;
  }
  auto config = signin::default_signin_config();
  // Sign-outs that happened before this start are not news to the watcher; seeded whatever
  // the hand-off gives, "busy" included.
  store_last_signed_out_at(signin::read_signed_out_at(config.shared_dir));

  HandOff result = hand_off(config, start_address, before_platform_requests);
  if (result) {
    signin_log("start: shared session \u2192 ticket hand-off");
    return std::move(result).value();
  }
  signin_log("start: own sign-in (" + std::string(start_outcome_word(result.error())) + ")");
  return start_address;
}

}  // namespace tamvo::app_signin
