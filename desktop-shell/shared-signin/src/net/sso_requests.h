// The four single-sign-on requests and the reading of their replies. Bodies are compact JSON
// with members in the byte order of their names, shared byte for byte with the maker's other
// applications.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "net/result.h"
#include "net/signin_client.h"

namespace tamvo::signin {

// 401/403: Refused; any other status outside 200-299: Unavailable; a body that could not be
// read in time or is not exactly one JSON value: BadReply.
Result<nlohmann::json, NetError> read_json_reply(HttpReply reply);

// POST /api/sso/ticket with "Authorization: Bearer <access token>" and {"panel":"pelk-desktop"};
// the reply's "ticket", a string of at least 16 bytes.
Result<std::string, NetError> request_ticket(SigninClient& client, std::string_view access_token);

struct RedeemedTicket {
  std::string user_id;
  std::string access_token;
  std::string refresh_token;
};

// POST /api/sso/client-session with {"ticket":"..."}; the reply's user.id (non-empty),
// "token" and "refreshToken".
Result<RedeemedTicket, NetError> redeem_ticket(SigninClient& client, std::string_view ticket);

struct RefreshedTokens {
  std::string access_token;
  std::string refresh_token;
};

// POST /api/auth/refresh with {"refreshToken":"..."}; the reply's "token" and "refreshToken".
Result<RefreshedTokens, NetError> request_refresh(SigninClient& client,
                                                  std::string_view refresh_token);

// POST /api/auth/logout with {"everywhere":true,"refreshToken":"..."}; waits for the reply or
// the failure and ignores both.
void request_logout(SigninClient& client, std::string_view refresh_token);

}  // namespace tamvo::signin
