// Times, in a fresh process as the program's start-up would meet them, the round trips of one
// hand-off: the key-ring read, the refresh, the key-ring store and the ticket request. Prints
// one JSON object of milliseconds. Secrets are read and dropped, never printed.
#include <chrono>
#include <cstdio>
#include <string>

#include "net/signin_client.h"
#include "net/signin_config.h"
#include "net/sso_requests.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int fail(const char* step) {
  std::fprintf(stderr, "handoff_round_trips: %s failed\n", step);
  return 1;
}

}  // namespace

int main() {
  using namespace tamvo::signin;
  SigninConfig config = default_signin_config();
  // The client opens libcurl with its first request; only the round trips are timed here.
  if (!open_http_library()) return fail("opening libcurl");

  auto start = Clock::now();
  auto stored = read_shared_record(config);
  const double read_ms = ms_since(start);
  if (!stored || !stored.value()) return fail("reading the shared record");

  start = Clock::now();
  auto tokens = request_refresh(config.client, stored.value()->refresh_token);
  const double refresh_ms = ms_since(start);
  if (!tokens) return fail("the refresh");

  auto renewed = SharedRecord::make(stored.value()->user_id, tokens.value().refresh_token);
  if (!renewed) return fail("renewing the record");
  const std::string json = renewed->to_json();
  start = Clock::now();
  const bool stored_ok = config.vault.store(json).ok();
  const double store_ms = ms_since(start);
  if (!stored_ok) return fail("storing the record");

  start = Clock::now();
  auto ticket = request_ticket(config.client, tokens.value().access_token);
  const double ticket_ms = ms_since(start);
  if (!ticket) return fail("the ticket request");

  std::printf(
      "{\"keyring_read\": %.3f, \"refresh\": %.3f, \"keyring_store\": %.3f, \"ticket\": %.3f}\n",
      read_ms, refresh_ms, store_ms, ticket_ms);
  return 0;
}
