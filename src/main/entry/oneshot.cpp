/*
 * Handles the command-line modes that finish without a window. The arguments are scanned first,
 * and the configuration is built only when a mode is named. The chosen mode prints one line and
 * gives the exit status: 2 when signing out fails, otherwise 0.
 */
#include "oneshot.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "net/sign_out.h"

namespace tamvo::entry {

namespace {

bool names_flag(int argc, char** argv, std::string_view flag) {
  for (int i = 0; i < argc; ++i) {
    // Null entries are skipped, and the match is on the whole argument: `--tamvo-signout=1` names
    // no mode.
    if (argv[i] && flag == argv[i]) return true;
  }
  return false;
}

void write_line(std::FILE* stream, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stream);
}

int print_state(const signin::SigninConfig& config) {
  const auto record = signin::read_shared_record(config);
  // Signed in takes both a successful read and a record in it. A failed read prints "signed out",
  // also with status 0.
  const bool signed_in = record && record.value().has_value();
  write_line(stdout,
             std::string("shared sign-in: ") + (signed_in ? "signed in" : "signed out") + "\n");
  return 0;
}

int sign_out(signin::SigninConfig& config) {
  const auto outcome = signin::sign_out_everywhere(config);
  if (!outcome) {
    write_line(stderr, "shared sign-in: sign-out failed (" + outcome.error().word() + ")\n");
    return 2;
  }
  write_line(stdout, std::string("shared sign-in: signed out (") +
                         (outcome.value() ? "record removed" : "no record") + ")\n");
  return 0;
}

}  // namespace

std::optional<int> run_oneshot_mode(int argc, char** argv) {
  return run_oneshot_mode(argc, argv, signin::default_signin_config);
}

std::optional<int> run_oneshot_mode(int argc, char** argv,
                                    const std::function<signin::SigninConfig()>& make_config) {
  const bool signout = names_flag(argc, argv, "--tamvo-signout");
  const bool state = names_flag(argc, argv, "--tamvo-signin-state");
  if (!signout && !state) return std::nullopt;
  int status = 0;
  {
    // The inner block ends the configuration's life before the flush and the return.
    signin::SigninConfig config = make_config();
    // Testing `state` first is what lets it win, so naming both flags never signs out.
    status = state ? print_state(config) : sign_out(config);
  }
  std::fflush(stdout);
  return status;
}

}  // namespace tamvo::entry
