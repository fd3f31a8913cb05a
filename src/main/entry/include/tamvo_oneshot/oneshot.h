// The two one-shot command-line modes: "--tamvo-signin-state" prints whether a shared sign-in
// exists, "--tamvo-signout" signs out everywhere. Neither starts a window nor changes the
// environment.
#pragma once

#include <functional>
#include <optional>

#include "net/signin_config.h"

namespace tamvo::entry {

// Runs the mode named anywhere in argv (program name included) and answers its exit status,
// or nullopt when no mode is named. The state mode wins when both are named.
std::optional<int> run_oneshot_mode(int argc, char** argv);

// The same with the configuration built by `make_config` (only when a mode applies).
std::optional<int> run_oneshot_mode(int argc, char** argv,
                                    const std::function<signin::SigninConfig()>& make_config);

}  // namespace tamvo::entry
