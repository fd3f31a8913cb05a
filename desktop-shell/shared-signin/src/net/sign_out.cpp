/*
 * Signs the user out of the shared sign-in while holding the device lock from the read to the
 * marker; a failed lock, read or removal returns at once and leaves the later steps undone.
 */
#include "net/sign_out.h"

#include "net/device_lock.h"
#include "net/signout_marker.h"
#include "net/sso_requests.h"

namespace tamvo::signin {

std::string SigninError::word() const {
  switch (kind) {
    case Kind::Busy:
      return "busy";
    case Kind::Refused:
      return "refused";
    case Kind::NoVault:
      return "no-vault";
    case Kind::Other:
      return text;
  }
  return text;
}

Result<bool, SigninError> sign_out_everywhere(SigninConfig& config) {
  auto lock = acquire_device_lock(config.shared_dir, config.lock_wait);
  if (!lock) return failure(SigninError::busy());

  auto record = read_shared_record(config);
  if (!record) return failure(SigninError::no_vault());
  const bool had_record = record.value().has_value();
  // The outcome of the revocation is not looked at, so a failed request does not keep the record
  // on the device.
  if (had_record) request_logout(config.client, record.value()->refresh_token);

  // Also removes an entry that did not read as a record.
  if (!config.vault.remove()) return failure(SigninError::no_vault());
  write_signed_out_at(config.shared_dir);
  lock.value().release();
  return had_record;
}

}  // namespace tamvo::signin
