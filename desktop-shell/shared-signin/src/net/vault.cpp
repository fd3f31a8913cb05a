#include "net/vault.h"

#include <libsecret/secret.h>

#include "tamvo_settings.h"
#include "url/unicode_text.h"

namespace tamvo::signin {

namespace {

constexpr const char* kTarget = "default";

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct TableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ItemsFree {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

using Items = std::unique_ptr<GList, ItemsFree>;

std::string take_message(GError* error) {
  std::unique_ptr<GError, GErrorFree> owned(error);
  return error->message ? error->message : "key ring failure";
}

std::unique_ptr<GHashTable, TableUnref> attributes(const std::string& service,
                                                   const std::string& user, bool written) {
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup("service"), g_strdup(service.c_str()));
  g_hash_table_insert(table, g_strdup("username"), g_strdup(user.c_str()));
  g_hash_table_insert(table, g_strdup("target"), g_strdup(kTarget));
  if (written) {
    g_hash_table_insert(table, g_strdup("application"),
                        g_strdup(std::string(kVaultClientTag).c_str()));
  }
  return std::unique_ptr<GHashTable, TableUnref>(table);
}

// Items matching the three searched attributes, with no schema, so that items written by
// other clients without "xdg:schema" are found too. Locked items are unlocked.
Result<Items, std::string> search(SecretService* service, const std::string& name,
                                  const std::string& user, SecretSearchFlags extra) {
  auto query = attributes(name, user, false);
  GError* error = nullptr;
  GList* found = secret_service_search_sync(
      service, nullptr, query.get(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | extra), nullptr,
      &error);
  if (error) return failure(take_message(error));
  return Items(found);
}

Result<SecretCollection*, std::string> default_collection(SecretService* service) {
  GError* error = nullptr;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  if (error) return failure(take_message(error));
  if (!collection) {
    collection =
        secret_collection_create_sync(service, "Default keyring", SECRET_COLLECTION_DEFAULT,
                                      SECRET_COLLECTION_CREATE_NONE, nullptr, &error);
    if (error) return failure(take_message(error));
  }
  if (secret_collection_get_locked(collection)) {
    GList objects{collection, nullptr, nullptr};
    secret_service_unlock_sync(service, &objects, nullptr, nullptr, &error);
    if (error) {
      g_object_unref(collection);
      return failure(take_message(error));
    }
  }
  return collection;
}

}  // namespace

void VaultEntry::Unref::operator()(SecretService* service) const { g_object_unref(service); }

VaultEntry::VaultEntry(const Vault& vault, SecretService* service)
    : service_name_(vault.service), user_(vault.user), service_(service) {}

Vault::Vault() : service(tamvo::VAULT_SERVICE), user("shared") {}

Result<VaultEntry, std::string> Vault::entry() const {
  GError* error = nullptr;
  SecretService* connection = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (error) {
    if (connection) g_object_unref(connection);
    return failure(take_message(error));
  }
  return VaultEntry(*this, connection);
}

Result<void, std::string> Vault::store(std::string_view text) const {
  auto opened = entry();
  if (!opened) return failure(opened.error());
  return opened.value().set_secret(text);
}

Result<void, std::string> Vault::remove() const {
  auto opened = entry();
  if (!opened) return failure(opened.error());
  return opened.value().delete_items();
}

Result<std::optional<std::string>, std::string> VaultEntry::get_secret() const {
  auto found = search(service_.get(), service_name_, user_, SECRET_SEARCH_LOAD_SECRETS);
  if (!found) return failure(found.error());
  GList* items = found.value().get();
  if (!items) return std::optional<std::string>();
  auto* item = static_cast<SecretItem*>(items->data);
  std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(item));
  if (!value) {
    GError* error = nullptr;
    secret_item_load_secret_sync(item, nullptr, &error);
    if (error) return failure(take_message(error));
    value.reset(secret_item_get_secret(item));
    if (!value) return failure(std::string("the key ring gave no secret for the item"));
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  std::string text(bytes ? bytes : "", bytes ? length : 0);
  if (!is_valid_utf8(text)) return failure(std::string("the stored secret is not UTF-8 text"));
  return std::optional<std::string>(std::move(text));
}

Result<void, std::string> VaultEntry::set_secret(std::string_view text) const {
  auto found = search(service_.get(), service_name_, user_, SECRET_SEARCH_NONE);
  if (!found) return failure(found.error());
  std::unique_ptr<SecretValue, ValueUnref> value(
      secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
  GError* error = nullptr;
  if (GList* items = found.value().get()) {
    // Every match gets the new secret, so that whichever one a reader meets is current.
    for (GList* node = items; node; node = node->next) {
      secret_item_set_secret_sync(static_cast<SecretItem*>(node->data), value.get(), nullptr,
                                  &error);
      if (error) return failure(take_message(error));
    }
    return {};
  }
  auto collection = default_collection(service_.get());
  if (!collection) return failure(collection.error());
  std::unique_ptr<SecretCollection, ObjectUnref> owned(collection.value());
  const std::string label = user_ + "@" + service_name_ + ":" + kTarget + " (" +
                            std::string(kVaultClientTag) + " " + std::string(kVaultClientVersion) +
                            ")";
  auto written = attributes(service_name_, user_, true);
  SecretItem* item = secret_item_create_sync(owned.get(), nullptr, written.get(), label.c_str(),
                                             value.get(), SECRET_ITEM_CREATE_NONE, nullptr, &error);
  if (error) return failure(take_message(error));
  g_object_unref(item);
  return {};
}

Result<void, std::string> VaultEntry::delete_items() const {
  auto found = search(service_.get(), service_name_, user_, SECRET_SEARCH_NONE);
  if (!found) return failure(found.error());
  for (GList* node = found.value().get(); node; node = node->next) {
    GError* error = nullptr;
    secret_item_delete_sync(static_cast<SecretItem*>(node->data), nullptr, &error);
    if (error) return failure(take_message(error));
  }
  return {};
}

}  // namespace tamvo::signin
