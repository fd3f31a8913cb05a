// Test program for the one-shot modes: the application's entry point with nothing after them.
// TAMVO_TEST_SIGNIN_ORIGIN and TAMVO_TEST_SIGNIN_CA point the HTTP client at the test stub.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "oneshot.h"

extern char** environ;

namespace {

std::string environment() {
  std::string all;
  for (char** entry = environ; *entry; ++entry) all.append(*entry).push_back('\n');
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string before = environment();
  const char* origin = std::getenv("TAMVO_TEST_SIGNIN_ORIGIN");
  const char* ca = std::getenv("TAMVO_TEST_SIGNIN_CA");
  const std::optional<int> status =
      origin ? tamvo::entry::run_oneshot_mode(
                   argc, argv,
                   [&] {
                     auto config = tamvo::signin::default_signin_config();
                     config.client = tamvo::signin::signin_client(origin, ca ? ca : "");
                     return config;
                   })
             : tamvo::entry::run_oneshot_mode(argc, argv);
  if (environment() != before) {
    std::fputs("probe: the environment changed\n", stderr);
    return 98;
  }
  if (!status) {
    std::fputs("probe: desktop start-up\n", stdout);
    return 97;
  }
  return *status;
}
