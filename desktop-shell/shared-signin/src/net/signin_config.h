// The inputs of one piece of shared sign-in work, built for that work and released after it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "net/device_lock.h"
#include "net/result.h"
#include "net/shared_record.h"
#include "net/signin_client.h"
#include "net/vault.h"

namespace tamvo::signin {

struct SigninConfig {
  Vault vault;
  std::string shared_dir;
  std::chrono::nanoseconds lock_wait;
  SigninClient client;
};

// shared_dir(), then Vault(), then signin_client(), and the lock wait of 3 s.
SigninConfig default_signin_config();

// The same for a given shared directory, as the sign-in jobs build it.
SigninConfig signin_config_for(std::string shared_directory);

// A record, nullopt for no record (none stored, or an entry that is not a valid record), or
// the key ring's error text. Takes no lock.
Result<std::optional<SharedRecord>, std::string> read_shared_record(const SigninConfig& config);

}  // namespace tamvo::signin
