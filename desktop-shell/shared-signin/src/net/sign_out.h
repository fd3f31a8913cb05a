// Sign-out everywhere: revoke the shared refresh token, delete the shared record and write a
// new sign-out marker, all under the device lock.
#pragma once

#include <string>

#include "net/result.h"
#include "net/signin_config.h"

namespace tamvo::signin {

struct SigninError {
  enum class Kind { Busy, Refused, NoVault, Other };
  Kind kind;
  std::string text;  // only for Other

  // "busy", "refused", "no-vault", or the text of Other.
  std::string word() const;

  static SigninError busy() { return {Kind::Busy, {}}; }
  static SigninError refused() { return {Kind::Refused, {}}; }
  static SigninError no_vault() { return {Kind::NoVault, {}}; }
  static SigninError other(std::string text) { return {Kind::Other, std::move(text)}; }
};

// True when a shared record existed and is now deleted, false when there was none. Fails with
// Busy when the lock was not obtained and NoVault when the key ring failed; the marker is
// written only after the deletion succeeded.
Result<bool, SigninError> sign_out_everywhere(SigninConfig& config);

}  // namespace tamvo::signin
