// The key-ring target of the shared record: one Secret Service item in the "default"
// collection carrying exactly the attributes "service", "username", "target" and
// "application", found by the first three.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/result.h"

typedef struct _SecretService SecretService;

namespace tamvo::signin {

class VaultEntry;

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
};

class VaultEntry {
 public:
  // The item's secret as UTF-8 text; nullopt when there is no item. A secret that is not
  // UTF-8 is an error.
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
  std::unique_ptr<SecretService, Unref> service_;
};

// The fixed "application" attribute and the label's client name.
inline constexpr std::string_view kVaultClientTag = "tamvo-shared-signin";
inline constexpr std::string_view kVaultClientVersion = "0.1.0";

}  // namespace tamvo::signin
