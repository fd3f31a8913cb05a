#include "signin_jobs.h"

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "net/device_lock.h"
#include "net/signin_config.h"
#include "net/sso_requests.h"
#include "signin_log.h"

namespace tamvo::app_signin {

namespace {

using signin::failure;
using signin::SigninError;
using Outcome = signin::Result<bool, SigninError>;

// Redeems the ticket and stores the record it yields; the reply's access token is dropped.
Outcome store_redeemed(signin::SigninConfig& config, std::string_view ticket) {
  auto redeemed = signin::redeem_ticket(config.client, ticket);
  if (!redeemed) return failure(signin_error_of(redeemed.error()));
  auto record =
      signin::SharedRecord::make(redeemed.value().user_id, redeemed.value().refresh_token);
  if (!record) return failure(SigninError::no_vault());
  if (!config.vault.store(record->to_json())) return failure(SigninError::no_vault());
  return true;
}

enum class Given { AccessToken, Ticket };

// A new shared record from what the page gave. The text is trimmed only to test it for
// emptiness; it is sent exactly as given.
Outcome new_record(std::string shared_dir, const std::string& text, Given given) {
  auto config = signin::signin_config_for(std::move(shared_dir));
  if (base::trim_white_space(text).empty()) {
    return failure(SigninError::other(given == Given::AccessToken ? "bad-token" : "bad-ticket"));
  }
  auto lock = signin::acquire_device_lock(config.shared_dir, config.lock_wait);
  if (!lock) return failure(SigninError::busy());
  if (given == Given::Ticket) return store_redeemed(config, text);
  auto ticket = signin::request_ticket(config.client, text);
  if (!ticket) return failure(signin_error_of(ticket.error()));
  return store_redeemed(config, ticket.value());
}  // the lock and the configuration are released here, before the caller's log line

JobResult report_stored(std::string_view job, const Outcome& outcome) {
  const std::string prefix = std::string(job) + ": ";
  if (!outcome) {
    const std::string word = outcome.error().word();
    signin_log(prefix + word);
    return failure(word);
  }
  signin_log(prefix + "shared record written");
  return true;
}

}  // namespace

JobResult run_mint_job(std::string shared_dir, std::string access) {
  return report_stored("mint", new_record(std::move(shared_dir), access, Given::AccessToken));
}

JobResult run_adopt_job(std::string shared_dir, std::string ticket) {
  return report_stored("adopt", new_record(std::move(shared_dir), ticket, Given::Ticket));
}

JobResult run_forget_job(std::string shared_dir) {
  const Outcome outcome = [&] {
    auto config = signin::signin_config_for(std::move(shared_dir));
    return signin::sign_out_everywhere(config);
  }();
  if (!outcome) {
    const std::string word = outcome.error().word();
    signin_log("forget: " + word);
    return failure(word);
  }
  signin_log(outcome.value() ? "forget: record removed" : "forget: no record");
  return outcome.value();
}

}  // namespace tamvo::app_signin
