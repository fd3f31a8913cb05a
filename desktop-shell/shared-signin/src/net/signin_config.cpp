/*
 * Gathers the vault, directory, lock wait and client for one piece of work, and reads the shared
 * record, keeping key ring errors apart from an absent record.
 */
#include "net/signin_config.h"

#include "net/shared_dir.h"

namespace tamvo::signin {

SigninConfig default_signin_config() {
  // The environment is read once here, so sign-out's lock and marker use the same path.
  std::string directory = shared_dir();
  Vault vault;
  return SigninConfig{std::move(vault), std::move(directory), kLockWait, signin_client()};
}

SigninConfig signin_config_for(std::string shared_directory) {
  return SigninConfig{Vault(), std::move(shared_directory), kLockWait, signin_client()};
}

Result<std::optional<SharedRecord>, std::string> read_shared_record(const SigninConfig& config) {
  auto entry = config.vault.entry();
  if (!entry) return failure(entry.error());
  auto secret = entry.value().get_secret();
  if (!secret) return failure(secret.error());
  if (!secret.value()) return std::optional<SharedRecord>();
  return parse_shared_record(*secret.value());
}

}  // namespace tamvo::signin
