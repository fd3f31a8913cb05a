// The key-ring target of the shared record: one Secret Service item in the "default"
// collection carrying exactly the attributes "service", "username", "target" and
// "application", found by the first three.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/result.h"

typedef struct _SecretService SecretService;

namespace tamvo::signin {

class VaultEntry;

// What one piece of sign-in work has learnt of the Secret Service, shared by the copies of its
// Vault and their entries: once a call has timed out, the key ring counts as unavailable for the
// rest of that work, so a hung service costs one D-Bus time-out rather than one per call.
struct KeyRingContact {
  std::atomic<bool> answered{false};  // the service answered the ping: no need to ping again
  std::atomic<bool> timed_out{false};
};

struct Vault {
  std::string service;  // VAULT_SERVICE
  std::string user;     // "shared"

  Vault();

  // Connects to the Secret Service on the session bus.
  Result<VaultEntry, std::string> entry() const;
  // Replaces the secret of the item, creating the item when there is none.
  Result<void, std::string> store(std::string_view text) const;
  // Deletes every item the target finds; none found counts as success.
  Result<void, std::string> remove() const;

 private:
  friend class VaultEntry;
  std::shared_ptr<KeyRingContact> contact_;
};

class VaultEntry {
 public:
  // The item's secret as UTF-8 text; nullopt when there is no item, or when its secret is
  // longer than kMaxSecretBytes and so cannot be a record: such a secret is not copied. A
  // secret that is not UTF-8 is an error.
  Result<std::optional<std::string>, std::string> get_secret() const;
  Result<void, std::string> set_secret(std::string_view text) const;
  Result<void, std::string> delete_items() const;

 private:
  friend struct Vault;
  struct Unref {
    void operator()(SecretService* service) const;
  };
  VaultEntry(const Vault& vault, SecretService* service);

  std::string service_name_;
  std::string user_;
  std::shared_ptr<KeyRingContact> contact_;
  std::unique_ptr<SecretService, Unref> service_;
};

// Any application of the user can write the item. A record is at most about 4.3 KiB; 64 KiB
// leaves room for members a later version may add.
inline constexpr std::size_t kMaxSecretBytes = 64 * 1024;

// The fixed "application" attribute and the label's client name.
inline constexpr std::string_view kVaultClientTag = "tamvo-shared-signin";
inline constexpr std::string_view kVaultClientVersion = "0.1.0";

}  // namespace tamvo::signin
