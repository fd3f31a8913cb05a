/*
 * Keeps one text secret in the desktop's Secret Service through libsecret's blocking calls. A
 * Vault opens the connection, pinging the service first, and yields a VaultEntry, which searches
 * for items by attributes and then reads, overwrites, creates or deletes them. The Vault, its
 * copies and its entries share one KeyRingContact. When a libsecret call fails with a time-out the
 * contact is marked, and later operations return kNoAnswer without calling the service.
 */
#include "net/vault.h"

#include <libsecret/secret.h>

#include "tamvo_settings.h"
#include "url/unicode_text.h"

namespace tamvo::signin {

namespace {

// Value of the "target" attribute and part of the label. Searches match on it, so items stored
// under another value would no longer be found.
constexpr const char* kTarget = "default";

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct TableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
// Drops the reference held on each item and then frees the list nodes. An empty GList is a null
// pointer, for which unique_ptr never calls this.
struct ItemsFree {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
// Takes an untyped pointer so that one deleter serves different GObject types, here the bus
// connection and the collection.
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

using Items = std::unique_ptr<GList, ItemsFree>;
using TimedOut = std::atomic<bool>;

constexpr std::string_view kNoAnswer = "the key ring did not answer in time";

// A time-out can surface as GIO's own error or as one of several D-Bus errors. A form left out
// here would not mark the contact, and the next call would wait all over again.
bool is_time_out(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
}

// The error's text; a time-out is remembered for the rest of the work.
std::string take_message(GError* error, TimedOut& timed_out) {
  // Takes ownership of the error, so the caller must not touch or free it afterwards. The message
  // is copied into the returned string before the error is freed.
  std::unique_ptr<GError, GErrorFree> owned(error);
  if (is_time_out(error)) timed_out = true;
  return error->message ? error->message : "key ring failure";
}

// Opening the Secret Service costs libsecret two calls that each wait the whole D-Bus
// time-out when the service hangs, the first of whose errors it drops. One ping before the
// first of them finds a hung service at the price of one time-out; later calls of the same work
// notice a time-out themselves. Any other failure is left to libsecret, which reports it as
// before.
Result<void, std::string> ping_secret_service(TimedOut& timed_out) {
  GError* error = nullptr;
  std::unique_ptr<GDBusConnection, ObjectUnref> bus(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  // Having no session bus is not reported here: success lets entry() go on to libsecret, whose own
  // attempt gives the error text.
  if (error) {
    g_error_free(error);
    return {};
  }
  // The -1 selects GDBus's default time-out. With no flags set, the bus may also start the service
  // if it is not yet running.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Peer",
      "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply) g_variant_unref(reply);
  if (error && is_time_out(error)) return failure(take_message(error, timed_out));
  // An error other than a time-out, such as an unknown service name, still counts as an answer, so
  // entry() will not ping again.
  if (error) g_error_free(error);
  return {};
}

// The "application" attribute is added only for an item about to be created. Searches leave it
// out, because an item written by another client may not carry the same value and would then be
// missed.
std::unique_ptr<GHashTable, TableUnref> attributes(const std::string& service,
                                                   const std::string& user, bool written) {
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  // The table releases its keys and values with g_free, so even literals have to be inserted as
  // g_strdup copies.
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
// other clients without "xdg:schema" are found too; all of them, or only the first. Locked
// items are unlocked.
Result<Items, std::string> search(SecretService* service, const std::string& name,
                                  const std::string& user, SecretSearchFlags extra,
                                  TimedOut& timed_out, bool all = true) {
  auto query = attributes(name, user, false);
  GError* error = nullptr;
  const int flags = (all ? SECRET_SEARCH_ALL : SECRET_SEARCH_NONE) | SECRET_SEARCH_UNLOCK | extra;
  GList* found = secret_service_search_sync(service, nullptr, query.get(),
                                            static_cast<SecretSearchFlags>(flags), nullptr, &error);
  if (error) return failure(take_message(error, timed_out));
  // No match is a success holding a null list; callers test the pointer to tell it from a failure.
  return Items(found);
}

// The collection returned carries a reference that the caller must release.
Result<SecretCollection*, std::string> default_collection(SecretService* service,
                                                          TimedOut& timed_out) {
  GError* error = nullptr;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  if (error) return failure(take_message(error, timed_out));
  // Null without an error means that no collection has the default alias yet, so one is created
  // and given that alias.
  if (!collection) {
    collection =
        secret_collection_create_sync(service, "Default keyring", SECRET_COLLECTION_DEFAULT,
                                      SECRET_COLLECTION_CREATE_NONE, nullptr, &error);
    if (error) return failure(take_message(error, timed_out));
  }
  if (secret_collection_get_locked(collection)) {
    // A one-node list on the stack is enough to pass a single object; it is not allocated and must
    // not be freed with the GList functions.
    GList objects{collection, nullptr, nullptr};
    secret_service_unlock_sync(service, &objects, nullptr, nullptr, &error);
    if (error) {
      // The collection is still a raw pointer here, so this error path has to release it by hand.
      g_object_unref(collection);
      return failure(take_message(error, timed_out));
    }
  }
  return collection;
}

}  // namespace

// Defined here because the header only forward-declares SecretService and does not include the
// GLib headers that g_object_unref needs.
void VaultEntry::Unref::operator()(SecretService* service) const { g_object_unref(service); }

// Takes over the caller's reference to service. The names are copied and the contact is shared, so
// the entry may outlive the Vault it came from.
VaultEntry::VaultEntry(const Vault& vault, SecretService* service)
    : service_name_(vault.service),
      user_(vault.user),
      contact_(vault.contact_),
      service_(service) {}

// Every default-constructed Vault starts with a fresh contact, while copies share the old one.
// Trying again after a time-out therefore takes a new Vault, not a copy.
Vault::Vault()
    : service(tamvo::VAULT_SERVICE), user("shared"), contact_(std::make_shared<KeyRingContact>()) {}

// The remembered time-out is checked first, then the ping runs at most until one is answered, and
// only then does libsecret connect. Connecting before the ping would bring back the longer wait on
// a hung service.
Result<VaultEntry, std::string> Vault::entry() const {
  if (contact_->timed_out) return failure(std::string(kNoAnswer));
  if (!contact_->answered) {
    if (auto pinged = ping_secret_service(contact_->timed_out); !pinged)
      return failure(pinged.error());
    contact_->answered = true;
  }
  GError* error = nullptr;
  SecretService* connection = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (error) {
    if (connection) g_object_unref(connection);
    return failure(take_message(error, contact_->timed_out));
  }
  return VaultEntry(*this, connection);
}

// The entry and its connection reference last only for this call; what it learnt about time-outs
// stays in the shared contact.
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

// Callers have three outcomes to tell apart: an error, a success with nullopt, and a success with
// text, which may be empty.
Result<std::optional<std::string>, std::string> VaultEntry::get_secret() const {
  if (contact_->timed_out) return failure(std::string(kNoAnswer));
  // Only the first match is read (the first unlocked one, as with SECRET_SEARCH_ALL), so
  // however many items another client wrote, one secret is loaded.
  auto found =
      search(service_.get(), service_name_, user_, SECRET_SEARCH_LOAD_SECRETS, contact_->timed_out,
             /*all=*/false);
  if (!found) return failure(found.error());
  GList* items = found.value().get();
  if (!items) return std::optional<std::string>();
  auto* item = static_cast<SecretItem*>(items->data);
  std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(item));
  // The search asked for secrets to be loaded, but an item can still come back without one, so it
  // is loaded once more explicitly before giving up.
  if (!value) {
    GError* error = nullptr;
    secret_item_load_secret_sync(item, nullptr, &error);
    if (error) return failure(take_message(error, contact_->timed_out));
    value.reset(secret_item_get_secret(item));
    if (!value) return failure(std::string("the key ring gave no secret for the item"));
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // Checked before the copy below. A secret of 65536 bytes is still accepted; one of 65537 reads
  // as if there were no item.
  if (length > kMaxSecretBytes) return std::optional<std::string>();
  // Built from pointer and length, so embedded NUL bytes are kept, and a null pointer becomes an
  // empty string.
  std::string text(bytes ? bytes : "", bytes ? length : 0);
  if (!is_valid_utf8(text)) return failure(std::string("the stored secret is not UTF-8 text"));
  return std::optional<std::string>(std::move(text));
}

// Overwrites whatever the search finds and creates an item only when it finds none, so repeated
// stores do not pile up items.
Result<void, std::string> VaultEntry::set_secret(std::string_view text) const {
  if (contact_->timed_out) return failure(std::string(kNoAnswer));
  auto found =
      search(service_.get(), service_name_, user_, SECRET_SEARCH_NONE, contact_->timed_out);
  if (!found) return failure(found.error());
  std::unique_ptr<SecretValue, ValueUnref> value(
      secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
  GError* error = nullptr;
  if (GList* items = found.value().get()) {
    // Every match gets the new secret, so that whichever one a reader meets is current.
    for (GList* node = items; node; node = node->next) {
      secret_item_set_secret_sync(static_cast<SecretItem*>(node->data), value.get(), nullptr,
                                  &error);
      // Stopping here keeps error null at the start of each call, as GLib requires. Matches before
      // the failing one already hold the new secret, later ones still the old.
      if (error) return failure(take_message(error, contact_->timed_out));
    }
    return {};
  }
  auto collection = default_collection(service_.get(), contact_->timed_out);
  if (!collection) return failure(collection.error());
  std::unique_ptr<SecretCollection, ObjectUnref> owned(collection.value());
  // For the user "shared" this gives "shared@<service>:default (tamvo-shared-signin 0.1.0)". It is
  // only a display name; no search here looks at it.
  const std::string label = user_ + "@" + service_name_ + ":" + kTarget + " (" +
                            std::string(kVaultClientTag) + " " + std::string(kVaultClientVersion) +
                            ")";
  auto written = attributes(service_name_, user_, true);
  // The null schema matches the searches, which name none either, and leaves the item with just
  // the attributes in the table.
  SecretItem* item = secret_item_create_sync(owned.get(), nullptr, written.get(), label.c_str(),
                                             value.get(), SECRET_ITEM_CREATE_NONE, nullptr, &error);
  if (error) return failure(take_message(error, contact_->timed_out));
  // Only the local proxy is released; the item stays in the key ring.
  g_object_unref(item);
  return {};
}

Result<void, std::string> VaultEntry::delete_items() const {
  if (contact_->timed_out) return failure(std::string(kNoAnswer));
  auto found =
      search(service_.get(), service_name_, user_, SECRET_SEARCH_NONE, contact_->timed_out);
  if (!found) return failure(found.error());
  // With an empty list the loop does not run and the call succeeds. The first failed deletion ends
  // it, leaving the remaining items in place.
  for (GList* node = found.value().get(); node; node = node->next) {
    GError* error = nullptr;
    secret_item_delete_sync(static_cast<SecretItem*>(node->data), nullptr, &error);
    if (error) return failure(take_message(error, contact_->timed_out));
  }
  return {};
}

}  // namespace tamvo::signin
