// Against the real key ring (gnome-keyring in a private D-Bus session, see with-keyring) and
// the HTTPS platform stub.
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "net/shared_dir.h"
#include "net/sign_out.h"
#include "net/signout_marker.h"
#include "platform_stub.h"
#include "tamvo_settings.h"
#include "test_dirs.h"
#include "test_secrets.h"

namespace tamvo::signin {
namespace {

using nlohmann::json;
using signin_test::secret;
using signin_test::shared_stub;
using tamvo::testing::TempDir;
using Clock = std::chrono::steady_clock;

const std::string kService(tamvo::VAULT_SERVICE);

// Builds the record as literal text, so the tests control its exact bytes. The fixed updated_at is
// compared again after reading in a later test.
std::string record_json(const std::string& user_id, const std::string& token) {
  return R"({"v":1,"user_id":")" + user_id + R"(","refresh_token":")" + token +
         R"(","updated_at":1700000000000})";
}

// Runs a shell command and gives its exit status and combined output (never printed: it may
// hold secrets).
std::pair<int, std::string> run(const std::string& command, const std::string& input = "") {
  // The input goes through a file and a redirection, which keeps secrets off the command line. The
  // directory lives until the function returns, after pclose has waited for the command.
  TempDir temp;
  tamvo::testing::write_file(temp.file("in"), input);
  FILE* pipe = popen((command + " < " + temp.file("in") + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[4096];
  while (const size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  // A command that was ended by a signal has no exit status and gives -1, which no caller can
  // mistake for success.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Writes an item by hand, as another of the maker's applications would.
void store_by_hand(const std::string& secret_text, const std::string& application = "other-app") {
  const auto [status, output] =
      run("secret-tool store --label='written by hand' service '" + kService +
              "' username shared target default application " + application,
          secret_text);
  // The message leaves out the command's output, which may hold the secret.
  ASSERT_EQ(status, 0) << "secret-tool store failed";
}

// One item as secret-tool lists it, with the attribute names stripped of their "attribute."
// prefix.
struct StoredItem {
  std::map<std::string, std::string> attributes;
  std::string label;
  std::string secret;
};

// What secret-tool finds for the service, item by item.
std::vector<StoredItem> items_by_hand() {
  const auto [status, output] = run("secret-tool search --all service '" + kService + "'");
  std::vector<StoredItem> items;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // A line beginning with "[" opens the next item, and the lines after it fill that item in.
    // Anything before the first such line is skipped, so back() is never called on an empty list.
    if (line.starts_with("[")) items.emplace_back();
    if (items.empty()) continue;
    // The line is split at the first " = ", so a value may contain the same characters again.
    const auto equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 3);
    if (key.starts_with("attribute.")) {
      // "attribute." has ten characters, so "attribute.service" is stored under "service".
      items.back().attributes[key.substr(10)] = value;
    } else if (key == "label") {
      items.back().label = value;
    } else if (key == "secret") {
      items.back().secret = value;
    }
  }
  return items;
}

// --- the vault

TEST(Vault, StoresReadsReplacesAndDeletesTwice) {
  Vault vault;
  EXPECT_EQ(vault.service, kService);
  EXPECT_EQ(vault.user, "shared");
  // The key ring outlives a single test, so leftovers are cleared first. Removing from an empty
  // ring also counts as success.
  ASSERT_TRUE(vault.remove());

  auto entry = vault.entry();
  ASSERT_TRUE(entry);
  auto missing = entry.value().get_secret();
  // The call must succeed and yet hold no value: a missing secret is not an error.
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing.value());
  EXPECT_TRUE(items_by_hand().empty());  // reading created nothing

  const std::string first = record_json("u1", secret("rt", 11));
  const std::string second = record_json("u2", secret("rt", 12));
  ASSERT_TRUE(vault.store(first));
  // The entry was fetched before anything was stored and is used again after each change, so it
  // must read the ring afresh and not remember an earlier answer.
  EXPECT_EQ(entry.value().get_secret().value(), first);
  ASSERT_TRUE(vault.store(second));
  EXPECT_EQ(entry.value().get_secret().value(), second);
  ASSERT_EQ(items_by_hand().size(), 1u);  // replaced, not added

  EXPECT_TRUE(vault.remove());
  // The second removal finds nothing left and must still succeed.
  EXPECT_TRUE(vault.remove());
  EXPECT_FALSE(entry.value().get_secret().value());
  EXPECT_TRUE(items_by_hand().empty());
}

TEST(Vault, ItemCarriesExactlyTheFourAttributesInTheDefaultCollection) {
  Vault vault;
  ASSERT_TRUE(vault.remove());
  const std::string text = record_json("u1", secret("rt", 13));
  ASSERT_TRUE(vault.store(text));

  const auto items = items_by_hand();
  ASSERT_EQ(items.size(), 1u);
  const std::map<std::string, std::string> expected = {{"service", kService},
                                                       {"username", "shared"},
                                                       {"target", "default"},
                                                       {"application", "tamvo-shared-signin"}};
  EXPECT_EQ(items[0].attributes, expected);  // in particular no xdg:schema
  EXPECT_EQ(items[0].label, "shared@" + kService + ":default (tamvo-shared-signin 0.1.0)");
  EXPECT_EQ(items[0].secret, text);

  // Content type and collection, read back over D-Bus.
  GError* error = nullptr;
  // The content type and the collection are not among the fields that items_by_hand collects, so
  // libsecret is asked directly.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  ASSERT_TRUE(service);
  // This table frees neither keys nor values, so it can borrow the string literal and kService,
  // both of which outlive it.
  GHashTable* query = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(query, const_cast<char*>("service"), const_cast<char*>(kService.c_str()));
  // SECRET_SEARCH_ALL is needed for the length check to mean anything, since without it at most
  // one item comes back. SECRET_SEARCH_LOAD_SECRETS fetches the secret along with the item.
  GList* found = secret_service_search_sync(
      service, nullptr, query,
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
      &error);
  ASSERT_EQ(g_list_length(found), 1u);
  auto* item = static_cast<SecretItem*>(found->data);
  SecretValue* value = secret_item_get_secret(item);
  ASSERT_TRUE(value);
  EXPECT_STREQ(secret_value_get_content_type(value), "text/plain");
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, "default", SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_TRUE(collection);
  const std::string collection_path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
  const std::string item_path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item));
  // An item's object path lies below that of its collection. The added slash keeps a collection
  // whose name merely starts the same from matching.
  EXPECT_TRUE(item_path.starts_with(collection_path + "/")) << item_path;
  // The value, the collection, the found items and the service are references owned here, and each
  // has to be dropped.
  secret_value_unref(value);
  g_object_unref(collection);
  g_list_free_full(found, g_object_unref);
  g_hash_table_unref(query);
  g_object_unref(service);
  ASSERT_TRUE(vault.remove());
}

TEST(Vault, ReadsAndReplacesAnItemAnotherClientWrote) {
  Vault vault;
  ASSERT_TRUE(vault.remove());
  const std::string token = secret("rt", 14);
  store_by_hand(record_json("other_user", token));

  SigninConfig config = signin_config_for("/nonexistent");
  const auto record = read_shared_record(config);
  ASSERT_TRUE(record);
  // The outer result tells whether the ring could be read, the inner one whether it held a usable
  // record.
  ASSERT_TRUE(record.value());
  EXPECT_EQ(record.value()->user_id, "other_user");
  EXPECT_EQ(record.value()->refresh_token, token);
  EXPECT_EQ(record.value()->updated_at, 1700000000000);

  // Storing sets the secret of that same item: still one item, its own tag kept.
  ASSERT_TRUE(vault.store(record_json("u3", secret("rt", 15))));
  const auto items = items_by_hand();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].attributes.at("application"), "other-app");
  EXPECT_EQ(items[0].secret, record_json("u3", secret("rt", 15)));
  ASSERT_TRUE(vault.remove());
}

TEST(Vault, UnusableEntriesGiveNoRecordAndStay) {
  Vault vault;
  SigninConfig config = signin_config_for("/nonexistent");
  // The first two texts are no JSON and an object without fields. The third differs from a good
  // record by the dot in its user id, the fourth by its short token.
  for (const std::string& text :
       {std::string("not json"), std::string("{}\n"), record_json("u.1", secret("rt", 16)),
        record_json("u1", "short")}) {
    ASSERT_TRUE(vault.remove());
    store_by_hand(text);
    const auto record = read_shared_record(config);
    ASSERT_TRUE(record) << text;
    // An unusable entry reads as "no record" and not as an error, and reading must not delete what
    // another client wrote.
    EXPECT_FALSE(record.value()) << text;
    EXPECT_EQ(items_by_hand().size(), 1u) << text;
  }
  ASSERT_TRUE(vault.remove());
}

// Another client may write a secret of any size; one longer than kMaxSecretBytes is not read.
TEST(Vault, SecretsAreReadUpToTheBoundOnly) {
  Vault vault;
  const SigninConfig config = signin_config_for("/nonexistent");
  const std::string record = record_json("u1", secret("rt", 19));
  // Gives a valid record of exactly the wanted size. The first insert puts an empty "pad" member
  // before the closing brace; the second fills it, since size() - 2 is the position of its closing
  // quote. The wanted size must not be below that of the record with the empty member, or the
  // unsigned subtraction would wrap.
  const auto padded = [&](std::size_t size) {
    std::string text = record;
    text.insert(text.size() - 1, ",\"pad\":\"\"");
    text.insert(text.size() - 2, size - text.size(), 'x');
    return text;
  };
  // The two sizes differ by one byte, so the test pins the bound itself: exactly kMaxSecretBytes
  // is still read, one more is not.
  for (const auto& [text, readable] :
       {std::pair{padded(kMaxSecretBytes), true}, std::pair{padded(kMaxSecretBytes + 1), false}}) {
    ASSERT_TRUE(vault.store(text));  // secret-tool stores at most 8 KiB
    const auto read = read_shared_record(config);
    ASSERT_TRUE(read) << text.size();
    EXPECT_EQ(read.value().has_value(), readable) << text.size();
    EXPECT_EQ(items_by_hand().size(), 1u);
  }
  ASSERT_TRUE(vault.remove());
}

TEST(Vault, SecretThatIsNotUtf8IsAnError) {
  Vault vault;
  ASSERT_TRUE(vault.remove());
  // The bytes FF and FE never occur in UTF-8. Unlike text that is merely not a record, this must
  // come back as an error.
  store_by_hand("\xFF\xFE{}");
  const auto record = read_shared_record(signin_config_for("/nonexistent"));
  ASSERT_FALSE(record);
  EXPECT_FALSE(record.error().empty());
  ASSERT_TRUE(vault.remove());
}

TEST(Vault, DeleteRemovesEveryItemTheTargetFinds) {
  Vault vault;
  ASSERT_TRUE(vault.remove());
  // The two items differ in their application attribute, which keeps the second from replacing the
  // first. Removal must therefore look past that attribute.
  store_by_hand(record_json("u1", secret("rt", 17)), "one-app");
  store_by_hand(record_json("u2", secret("rt", 18)), "another-app");
  ASSERT_EQ(items_by_hand().size(), 2u);
  ASSERT_TRUE(vault.remove());
  EXPECT_TRUE(items_by_hand().empty());
}

// --- sign-out everywhere

class SignOut : public ::testing::Test {
 protected:
  // The stub and the key ring are shared between tests, so requests, replies and stored items from
  // an earlier one have to go before the next begins.
  void SetUp() override {
    shared_stub().reset();
    shared_stub().set_reply(
        {{"path", "/api/auth/logout"}, {"status", 200}, {"json", {{"ok", true}}}});
    ASSERT_TRUE(Vault().remove());
  }
  void TearDown() override { ASSERT_TRUE(Vault().remove()); }

  // An empty origin means the stub; a test passes another one to reach a platform that does not
  // answer. The directory is the caller's, so the marker and lock files can be inspected there.
  SigninConfig config(const std::string& dir, std::string origin = "") {
    if (origin.empty()) origin = shared_stub().origin();
    return SigninConfig{Vault(), dir, kLockWait, signin_client(origin, shared_stub().ca_file())};
  }

  // Picks the logout calls out of what the stub has recorded, so other requests would not disturb
  // the counts.
  static json logouts() {
    json found = json::array();
    for (const auto& r : shared_stub().requests()) {
      if (r.at("path") == "/api/auth/logout") found.push_back(r);
    }
    return found;
  }

  TempDir temp_;
};

TEST_F(SignOut, EmptyKeyRingSendsNothingAndStillWritesTheMarker) {
  tamvo::testing::write_file(temp_.file("signed-out-at"), "1000\n");
  auto c = config(temp_.path());
  const auto outcome = sign_out_everywhere(c);
  ASSERT_TRUE(outcome);
  // The outcome succeeds, but its value is false because there was no record to sign out.
  EXPECT_FALSE(outcome.value());
  EXPECT_TRUE(shared_stub().requests().empty());
  EXPECT_GT(read_signed_out_at(temp_.path()), 1000);
  EXPECT_FALSE(std::filesystem::exists(temp_.file("device.lock")));
}

TEST_F(SignOut, RecordIsRevokedDeletedAndMarked) {
  const std::string token = secret("rt", 21);
  // A refusal or a server error from the platform must not keep the record on this machine, so all
  // three replies lead to the same result.
  for (const int status : {200, 401, 500}) {
    SCOPED_TRACE(status);
    // Without this reset the requests of earlier rounds would still be counted, and the check for
    // exactly one logout would fail in the second round.
    shared_stub().reset();
    shared_stub().set_reply({{"path", "/api/auth/logout"}, {"status", status}});
    ASSERT_TRUE(Vault().store(record_json("u1", token)));
    // Taken before the call, so the marker can be shown to come from this round. It may fall in
    // the same millisecond, hence the comparison with >= below.
    const std::int64_t before = now_ms();
    auto c = config(temp_.path());
    const auto outcome = sign_out_everywhere(c);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome.value());
    const json sent = logouts();
    ASSERT_EQ(sent.size(), 1u);
    // The body is compared as text, so the order of the members and the absence of spaces count
    // too.
    EXPECT_EQ(sent[0].at("body"), R"({"everywhere":true,"refreshToken":")" + token + R"("})");
    EXPECT_TRUE(items_by_hand().empty());
    EXPECT_GE(read_signed_out_at(temp_.path()), before);
  }
}

TEST_F(SignOut, UnreachablePlatformStillSignsOutHere) {
  ASSERT_TRUE(Vault().store(record_json("u1", secret("rt", 22))));
  // Port 1 on the local machine is expected to have no listener, so the connection fails quickly
  // and nothing leaves the computer.
  auto c = config(temp_.path(), "https://127.0.0.1:1");
  const auto outcome = sign_out_everywhere(c);
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome.value());
  EXPECT_TRUE(items_by_hand().empty());
  EXPECT_GT(read_signed_out_at(temp_.path()), 0);
}

TEST_F(SignOut, UnusableEntryIsDeletedWithoutARequest) {
  // The entry has neither a user id nor a token, so there is nothing to revoke. Reading alone
  // would leave such an entry in place, but signing out deletes it.
  store_by_hand("{\"v\":1}");
  auto c = config(temp_.path());
  const auto outcome = sign_out_everywhere(c);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome.value());
  EXPECT_TRUE(logouts().empty());
  EXPECT_TRUE(items_by_hand().empty());
}

TEST_F(SignOut, BusyWhileAnotherProcessHoldsAFreshLock) {
  ASSERT_TRUE(Vault().store(record_json("u1", secret("rt", 23))));
  // The file has just been written, so it is far younger than twenty seconds and cannot be taken
  // over during the wait.
  tamvo::testing::write_file(temp_.file("device.lock"), "4242\n");
  tamvo::testing::write_file(temp_.file("signed-out-at"), "77\n");
  auto c = config(temp_.path());
  const auto start = Clock::now();
  const auto outcome = sign_out_everywhere(c);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().word(), "busy");
  EXPECT_GE(elapsed, 3.0);
  EXPECT_LT(elapsed, 3.6);
  // The lock comes before any other step: without it the item, the marker and the foreign lock
  // file stay as they were and no request goes out.
  EXPECT_EQ(items_by_hand().size(), 1u);
  EXPECT_EQ(read_signed_out_at(temp_.path()), 77);
  EXPECT_TRUE(logouts().empty());
  EXPECT_EQ(tamvo::testing::read_file(temp_.file("device.lock")), "4242\n");
}

TEST_F(SignOut, CreatesTheSharedDirectoryAndGrowsTheMarkerEachTime) {
  const std::string dir = temp_.file("new/shared");
  ASSERT_TRUE(Vault().store(record_json("u1", secret("rt", 24))));
  auto c = config(dir);
  auto first = sign_out_everywhere(c);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first.value());
  const std::int64_t marker = read_signed_out_at(dir);
  EXPECT_GT(marker, 0);
  EXPECT_EQ(tamvo::testing::mode_of(dir), 0700u);

  // The second run finds an empty ring, so it reports false and sends nothing, yet the marker must
  // still move forward.
  auto second = sign_out_everywhere(c);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second.value());
  EXPECT_GT(read_signed_out_at(dir), marker);
  EXPECT_EQ(logouts().size(), 1u);
}

// --- no Secret Service on the bus (run under "with-keyring --no-secret-service")

TEST(NoSecretService, EveryKeyRingCallFailsWithATextAndSignOutStops) {
  // The clock covers all the calls below, so the limit at the end shows that a missing service is
  // reported soon and does not leave the caller hanging.
  const auto start = Clock::now();
  Vault vault;
  const auto entry = vault.entry();
  const auto stored = vault.store("x");
  const auto removed = vault.remove();
  ASSERT_FALSE(stored);
  ASSERT_FALSE(removed);
  EXPECT_FALSE(stored.error().empty());
  if (entry) {  // connecting may succeed lazily; the first call then fails
    EXPECT_FALSE(entry.value().get_secret());
  }

  TempDir temp;
  SigninConfig config{Vault(), temp.path(), kLockWait, signin_client("https://127.0.0.1:1", "")};
  const auto record = read_shared_record(config);
  ASSERT_FALSE(record);
  EXPECT_FALSE(record.error().empty());
  const auto outcome = sign_out_everywhere(config);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().word(), "no-vault");
  // Without a readable key ring nothing was signed out, so no marker may claim it, and the lock
  // must not be left for others to wait on.
  EXPECT_FALSE(std::filesystem::exists(temp.file("signed-out-at")));
  EXPECT_FALSE(std::filesystem::exists(temp.file("device.lock")));
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 10.0);
}

}  // namespace
}  // namespace tamvo::signin
