/*
 * Sends the sign-in requests and turns their replies into plain strings. A request that needs an
 * answer goes through exchange, which serialises the body, posts it through the SigninClient and
 * gives the reply to read_json_reply; the caller then copies the members it wants out of the
 * parsed value. A failure at any step is handed up unchanged as a NetError. The logout request
 * skips exchange, because nothing in its reply is used.
 */
#include "net/sso_requests.h"

#include <optional>

namespace tamvo::signin {

namespace {

using nlohmann::json;

// The compact form; a text that is not UTF-8 cannot be a JSON string, so the request cannot be
// sent.
std::optional<std::string> compact(const json& body) {
  try {
    // dump() without an indent writes no white space, and nlohmann keeps object members sorted by
    // name, so "everywhere" comes before "refreshToken" whatever the order in the initialiser.
    return body.dump();
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// bearer is null for the requests whose body already carries the credential, a ticket or a refresh
// token. A body that cannot be serialised counts as Unavailable, like a reply outside the accepted
// statuses.
Result<json, NetError> exchange(SigninClient& client, std::string_view path, const json& body,
                                const std::string* bearer) {
  const auto text = compact(body);
  if (!text) return failure(NetError::Unavailable);
  auto reply = client.post_json(path, *text, bearer, /*read_body=*/true);
  if (!reply) return failure(reply.error());
  return read_json_reply(std::move(reply).value());
}

// The pointer leads into object itself, so it is valid only while that value lives unchanged;
// callers copy the string before their reply goes out of scope. Null covers a non-object, a
// missing member and a member of another type alike.
const std::string* string_member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

}  // namespace

// The status is judged before the body, so a 403 with an unreadable body is still Refused, and a
// 302 is Unavailable even if it carries JSON.
Result<json, NetError> read_json_reply(HttpReply reply) {
  if (reply.status == 401 || reply.status == 403) return failure(NetError::Refused);
  if (reply.status < 200 || reply.status > 299) return failure(NetError::Unavailable);
  if (!reply.body_complete) return failure(NetError::BadReply);
  // Not JSON, though nlohmann would skip a leading byte-order mark and end the text at a NUL.
  if (reply.body.starts_with("\xEF\xBB\xBF") || reply.body.find('\0') != std::string::npos) {
    return failure(NetError::BadReply);
  }
  // With exceptions off, a syntax error yields a discarded value instead of a throw. Text after
  // the first value is such an error too: "{} x" is discarded, while "{}" followed by a line feed
  // parses.
  json value = json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return failure(NetError::BadReply);
  return value;
}

Result<std::string, NetError> request_ticket(SigninClient& client, std::string_view access_token) {
  // The client takes the bearer as a pointer to std::string, so the view is copied into a local
  // that outlives the call.
  const std::string bearer(access_token);
  auto reply = exchange(client, "/api/sso/ticket", json{{"panel", "pelk-desktop"}}, &bearer);
  if (!reply) return failure(reply.error());
  const std::string* ticket = string_member(reply.value(), "ticket");
  if (!ticket || ticket->size() < 16) return failure(NetError::BadReply);
  return *ticket;
}

Result<RedeemedTicket, NetError> redeem_ticket(SigninClient& client, std::string_view ticket) {
  auto reply = exchange(client, "/api/sso/client-session", json{{"ticket", ticket}}, nullptr);
  if (!reply) return failure(reply.error());
  const json& value = reply.value();
  const std::string* user_id = nullptr;
  if (value.is_object()) {
    if (const auto user = value.find("user"); user != value.end() && user->is_object()) {
      user_id = string_member(*user, "id");
    }
  }
  // All three members are checked before a RedeemedTicket is built, so a caller gets a complete
  // set or BadReply.
  if (!user_id || user_id->empty()) return failure(NetError::BadReply);
  const std::string* access_token = string_member(value, "token");
  if (!access_token) return failure(NetError::BadReply);
  const std::string* refresh_token = string_member(value, "refreshToken");
  if (!refresh_token) return failure(NetError::BadReply);
  return RedeemedTicket{*user_id, *access_token, *refresh_token};
}

Result<RefreshedTokens, NetError> request_refresh(SigninClient& client,
                                                  std::string_view refresh_token) {
  auto reply =
      exchange(client, "/api/auth/refresh", json{{"refreshToken", refresh_token}}, nullptr);
  if (!reply) return failure(reply.error());
  const std::string* access_token = string_member(reply.value(), "token");
  if (!access_token) return failure(NetError::BadReply);
  const std::string* renewed = string_member(reply.value(), "refreshToken");
  // A reply with a new access token but no refresh token is refused whole, so the caller never
  // receives half a pair.
  if (!renewed) return failure(NetError::BadReply);
  return RefreshedTokens{*access_token, *renewed};
}

void request_logout(SigninClient& client, std::string_view refresh_token) {
  const auto text = compact(json{{"everywhere", true}, {"refreshToken", refresh_token}});
  // A token that is not UTF-8 ends the call here with nothing sent.
  if (!text) return;
  [[maybe_unused]] auto ignored = client.post_json("/api/auth/logout", *text, nullptr,
                                                   /*read_body=*/false);
}

}  // namespace tamvo::signin
