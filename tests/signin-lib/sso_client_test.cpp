/*
 * Runs the ticket, redeem, refresh and logout requests against a shared HTTPS stub and checks both
 * the bytes sent and the NetError that each kind of reply turns into. A test registers a reply for
 * a path, builds a client from the stub's origin and CA file, makes the call, and then reads back
 * what the stub recorded. The stub is one object shared by the tests, so it is reset before each
 * of them and the request counts start from zero. Replies are mostly checked through tables that
 * pair a reply with its expected error. The time-out tests wait real seconds and bound the elapsed
 * time from below and above.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "net/sso_requests.h"
#include "platform_stub.h"
#include "test_secrets.h"

namespace tamvo::signin {
namespace {

using nlohmann::json;
using signin_test::secret;
using signin_test::shared_stub;
using Clock = std::chrono::steady_clock;

// These expand to "at-Xq7SecretQx-0001" and the like. The byte-for-byte test spells the results
// out as literals, so a change of kind or number here must be repeated there.
const std::string kAccess = secret("at", 1);
const std::string kTicket = secret("tk", 1);
const std::string kRefresh = secret("rt", 1);

// Takes the first match from the recorded list of name and value pairs. Names are compared without
// regard to case, as HTTP treats them, so the tests do not depend on how the client capitalises
// them.
std::string header(const json& request, std::string_view name) {
  for (const auto& pair : request.at("headers")) {
    std::string key = pair.at(0).get<std::string>();
    // The sizes must match first: std::equal runs for the length of key and would read past the
    // end of a shorter name.
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          // tolower is undefined for negative values, which a plain char can hold, hence the cast.
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return pair.at(1).get<std::string>();
    }
  }
  // A marker instead of an exception lets a test compare a header that must be missing in the same
  // way as one that must be present.
  return "<absent>";
}

// Clock is the steady clock, so a change of the system time during a test cannot upset the time
// limits checked with it.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class SsoClient : public ::testing::Test {
 protected:
  // Without the reset, requests recorded by an earlier test would be counted in this one.
  void SetUp() override { shared_stub().reset(); }

  SigninClient client() { return signin_client(shared_stub().origin(), shared_stub().ca_file()); }

  // The spec is taken by value because the path is added to it before it goes to the stub.
  static void reply(const std::string& path, json spec) {
    spec["path"] = path;
    shared_stub().set_reply(spec);
  }
};

// One client makes all four calls, so anything it carried over from one reply to the next request,
// such as a cookie, would show up in the later requests.
TEST_F(SsoClient, SendsTheFourRequestsByteForByte) {
  reply("/api/sso/ticket",
        {{"json", {{"ticket", kTicket}}}, {"headers", {{"Set-Cookie", "session=abc; Path=/"}}}});
  reply("/api/sso/client-session",
        {{"json", {{"user", {{"id", "user_7"}}}, {"token", kAccess}, {"refreshToken", kRefresh}}}});
  reply("/api/auth/refresh", {{"json", {{"token", kAccess}, {"refreshToken", kRefresh}}}});
  reply("/api/auth/logout", {{"status", 204}});

  SigninClient c = client();
  const auto ticket = request_ticket(c, kAccess);
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket.value(), kTicket);
  const auto redeemed = redeem_ticket(c, kTicket);
  ASSERT_TRUE(redeemed);
  EXPECT_EQ(redeemed.value().user_id, "user_7");
  EXPECT_EQ(redeemed.value().access_token, kAccess);
  EXPECT_EQ(redeemed.value().refresh_token, kRefresh);
  const auto refreshed = request_refresh(c, kRefresh);
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed.value().access_token, kAccess);
  EXPECT_EQ(refreshed.value().refresh_token, kRefresh);
  // Logout hands back nothing to check here; its effect is seen only in the fourth recorded
  // request.
  request_logout(c, kRefresh);

  const json requests = shared_stub().requests();
  // This has to stop the test on a mismatch, because the loop below indexes four entries.
  ASSERT_EQ(requests.size(), 4u);
  // Listed in call order. Bodies are compared as text, so the order of keys and the lack of spaces
  // count: the same logout object with refreshToken before everywhere would fail. Only the ticket
  // request carries a bearer token; the other three put their credential in the body.
  const struct {
    std::string path;
    std::string body;
    std::string authorization;
  } expected[] = {
      {"/api/sso/ticket", R"({"panel":"pelk-desktop"})", "Bearer at-Xq7SecretQx-0001"},
      {"/api/sso/client-session", R"({"ticket":"tk-Xq7SecretQx-0001"})", "<absent>"},
      {"/api/auth/refresh", R"({"refreshToken":"rt-Xq7SecretQx-0001"})", "<absent>"},
      {"/api/auth/logout", R"({"everywhere":true,"refreshToken":"rt-Xq7SecretQx-0001"})",
       "<absent>"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const json& r = requests[i];
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(r.at("method"), "POST");
    EXPECT_EQ(r.at("scheme"), "https");
    EXPECT_EQ(r.at("path"), expected[i].path);
    EXPECT_EQ(r.at("body"), expected[i].body);
    EXPECT_EQ(header(r, "User-Agent"), "TamvoDesktop-Signin/0.1.0");
    EXPECT_EQ(header(r, "Content-Type"), "application/json");
    // Derived from the expected body, for example 24 for {"panel":"pelk-desktop"}.
    EXPECT_EQ(header(r, "Content-Length"), std::to_string(expected[i].body.size()));
    EXPECT_EQ(header(r, "Authorization"), expected[i].authorization);
    EXPECT_EQ(header(r, "Cookie"), "<absent>");  // the cookie set by the first reply stays unused
    // An Expect header would ask the server for a go-ahead before the body is sent, which adds a
    // wait to the exchange.
    EXPECT_EQ(header(r, "Expect"), "<absent>");
  }
}

// The reply holds one-letter tokens, which a refresh accepts, so only the request side is under
// test here.
TEST_F(SsoClient, BodiesEscapeAndLongTokensAsTheJsonWriterDoes) {
  reply("/api/auth/refresh", {{"json", {{"token", "a"}, {"refreshToken", "b"}}}});
  SigninClient c = client();
  const std::string long_token(4096, 'x');
  ASSERT_TRUE(request_refresh(c, "q\"\\/\t\x01\xC3\xA9"));
  ASSERT_TRUE(request_refresh(c, long_token));
  const json requests = shared_stub().requests();
  ASSERT_EQ(requests.size(), 2u);
  // The quote, the backslash, the tab and the 0x01 byte are escaped, while the slash and the two
  // bytes of the UTF-8 letter go out unchanged.
  EXPECT_EQ(requests[0].at("body"), "{\"refreshToken\":\"q\\\"\\\\/\\t\\u0001\xC3\xA9\"}");
  EXPECT_EQ(requests[1].at("body"), "{\"refreshToken\":\"" + long_token + "\"}");

  // A text that is not UTF-8 cannot be written as JSON, so nothing is sent.
  EXPECT_EQ(request_refresh(c, "\xFF").error(), NetError::Unavailable);
  // Still the two requests from above, which shows that the failure came before any traffic.
  EXPECT_EQ(shared_stub().requests().size(), 2u);
}

// The spec leaves out the path, which expect_cases fills in, so that one case can serve several
// endpoints.
struct ReplyCase {
  json spec;
  std::optional<NetError> error;  // nullopt: accepted
};

// Each case registers its reply on the same path, so the loop relies on set_reply replacing the
// one before. A mismatch does not end the loop; the message names the path and the spec that
// failed.
void expect_cases(const char* path, const std::vector<ReplyCase>& cases,
                  const std::function<std::optional<NetError>(SigninClient&)>& call) {
  for (const auto& c : cases) {
    json spec = c.spec;
    spec["path"] = path;
    shared_stub().set_reply(spec);
    // A new client for each case keeps a connection that an earlier case dropped or cut short from
    // affecting the next one.
    SigninClient client = signin_client(shared_stub().origin(), shared_stub().ca_file());
    EXPECT_EQ(call(client), c.error) << path << " " << c.spec.dump();
  }
}

// Replies every read request judges alike.
std::vector<ReplyCase> common_cases() {
  // The status is judged before the body: a 500 with a JSON ticket is Unavailable, not BadReply.
  // Of the statuses listed, only 401 and 403 mean Refused. BadReply is for a success status whose
  // body is empty, cut short, not JSON, or JSON but not an object.
  return {
      {{{"status", 401}, {"json", {{"error", "no"}}}}, NetError::Refused},
      {{{"status", 403}}, NetError::Refused},
      {{{"status", 400}}, NetError::Unavailable},
      {{{"status", 404}}, NetError::Unavailable},
      {{{"status", 429}}, NetError::Unavailable},
      {{{"status", 500}, {"json", {{"ticket", "x"}}}}, NetError::Unavailable},
      {{{"status", 503}}, NetError::Unavailable},
      {{{"status", 304}}, NetError::Unavailable},
      {{{"status", 302}}, NetError::Unavailable},  // a redirect without a Location is final
      {{{"status", 200}, {"body", ""}}, NetError::BadReply},
      {{{"status", 200}, {"body", "ok"}}, NetError::BadReply},
      {{{"status", 204}}, NetError::BadReply},
      {{{"status", 200}, {"body", "{} x"}}, NetError::BadReply},
      {{{"status", 200}, {"json", json::array({1, 2})}}, NetError::BadReply},
      {{{"status", 200}, {"json", "text"}}, NetError::BadReply},
      {{{"drop", true}}, NetError::Unavailable},
      {{{"status", 200}, {"body", "{\"a\":1"}, {"close_after", 3}}, NetError::BadReply},
  };
}

// The first list is taken by value, so it can be extended in place without touching the caller's
// copy.
std::vector<ReplyCase> with(std::vector<ReplyCase> cases, const std::vector<ReplyCase>& more) {
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

// A valid ticket reply followed by white space up to `size` bytes.
std::string padded_to(std::size_t size) {
  // The object itself takes 32 bytes: 11 before the ticket, 19 for the ticket and 2 after it. A
  // size below 32 would cut into the JSON instead of padding it.
  std::string body = R"({"ticket":")" + std::string(kTicket) + R"("})";
  body.resize(size, ' ');
  return body;
}

// A ticket needs at least 16 characters: 15 are rejected and 16 pass. It must also be a string, so
// a 19-digit number fails although it is long enough as text. Unknown members and a 201 status are
// accepted. The body limit is inclusive: exactly kMaxReplyBodyBytes passes and one byte more does
// not.
TEST_F(SsoClient, TicketReplies) {
  expect_cases(
      "/api/sso/ticket",
      with(common_cases(),
           {
               {{{"json", {{"ticket", std::string(15, 't')}}}}, NetError::BadReply},
               {{{"json", {{"ticket", std::string(16, 't')}}}}, std::nullopt},
               {{{"status", 201}, {"json", {{"ticket", kTicket}, {"x", 1}}}}, std::nullopt},
               {{{"json", {{"ticket", 1234567890123456789}}}}, NetError::BadReply},
               // A body is read up to 1 MiB: white space after the object makes it that long.
               {{{"body", padded_to(kMaxReplyBodyBytes)}}, std::nullopt},
               {{{"body", padded_to(kMaxReplyBodyBytes + 1)}}, NetError::BadReply},
               {{{"json", {{"other", kTicket}}}}, NetError::BadReply},
               // Not exactly one JSON value: a byte-order mark first, or a NUL byte after it.
               {{{"body_base64", "77u/eyJ0aWNrZXQiOiJ0dHR0dHR0dHR0dHR0dHR0In0="}},
                NetError::BadReply},
               {{{"body_base64", "eyJ0aWNrZXQiOiJ0dHR0dHR0dHR0dHR0dHR0In0AeA=="}},
                NetError::BadReply},
           }),
      [](SigninClient& c) -> std::optional<NetError> {
        // Turns the result into the form the table uses, where nullopt means success. error() is
        // read only on the failure branch.
        auto r = request_ticket(c, kAccess);
        return r ? std::nullopt : std::optional(r.error());
      });
}

// The user must be an object whose id is a non-empty string. The two tokens must be present and be
// strings, but unlike a ticket they have no minimum length here: even empty ones are accepted.
TEST_F(SsoClient, ClientSessionReplies) {
  const json user = {{"id", "u1"}};
  expect_cases(
      "/api/sso/client-session",
      with(common_cases(),
           {
               {{{"json", {{"user", user}, {"token", kAccess}, {"refreshToken", kRefresh}}}},
                std::nullopt},
               {{{"json", {{"user", user}, {"token", ""}, {"refreshToken", ""}}}}, std::nullopt},
               {{{"json", {{"user", {{"id", ""}}}, {"token", "a"}, {"refreshToken", "b"}}}},
                NetError::BadReply},
               {{{"json", {{"user", {{"id", 7}}}, {"token", "a"}, {"refreshToken", "b"}}}},
                NetError::BadReply},
               {{{"json", {{"user", "u1"}, {"token", "a"}, {"refreshToken", "b"}}}},
                NetError::BadReply},
               {{{"json", {{"token", "a"}, {"refreshToken", "b"}}}}, NetError::BadReply},
               {{{"json", {{"user", user}, {"refreshToken", "b"}}}}, NetError::BadReply},
               {{{"json", {{"user", user}, {"token", "a"}, {"refreshToken", 5}}}},
                NetError::BadReply},
           }),
      [](SigninClient& c) -> std::optional<NetError> {
        auto r = redeem_ticket(c, kTicket);
        return r ? std::nullopt : std::optional(r.error());
      });
}

// Both tokens must be present as strings. A reply with only one of them is rejected as a whole,
// and a null refreshToken counts as badly as a missing one.
TEST_F(SsoClient, RefreshReplies) {
  expect_cases(
      "/api/auth/refresh",
      with(common_cases(),
           {
               {{{"json", {{"token", "a"}, {"refreshToken", "b"}}}}, std::nullopt},
               {{{"json", {{"refreshToken", kRefresh}}}}, NetError::BadReply},
               {{{"json", {{"token", 1}, {"refreshToken", kRefresh}}}}, NetError::BadReply},
               {{{"json", {{"token", kAccess}}}}, NetError::BadReply},
               {{{"json", {{"token", kAccess}, {"refreshToken", nullptr}}}}, NetError::BadReply},
           }),
      [](SigninClient& c) -> std::optional<NetError> {
        auto r = request_refresh(c, kRefresh);
        return r ? std::nullopt : std::optional(r.error());
      });
}

// request_logout reports no result, so the test can look only at what reached the stub and how
// long the call took. A count of one after the 500 also shows that the request is not repeated.
TEST_F(SsoClient, LogoutIgnoresTheOutcome) {
  reply("/api/auth/logout", {{"status", 500}, {"body", "broken"}});
  SigninClient c = client();
  request_logout(c, kRefresh);
  EXPECT_EQ(shared_stub().requests().size(), 1u);

  // A port where nothing listens: the connection is refused at once.
  SigninClient nowhere = signin_client("https://127.0.0.1:1", shared_stub().ca_file());
  const auto start = Clock::now();
  request_logout(nowhere, kRefresh);
  // Two seconds is well under the 4 s connect limit, so passing means the refusal ended the call,
  // not the time-out.
  EXPECT_LT(seconds_since(start), 2.0);
}

// The token becomes part of a header line, where a line break would end the header and start
// another. The call therefore fails locally, with the same error as an unreachable server.
TEST_F(SsoClient, AccessTokenWithAControlCharacterIsNeverSent) {
  reply("/api/sso/ticket", {{"json", {{"ticket", kTicket}}}});
  SigninClient c = client();
  // The string with the NUL needs its explicit length of 4; built from the bare literal it would
  // end after "at" and test nothing.
  for (const std::string& token :
       {kAccess + "\nX-Injected: 1", kAccess + "\r", std::string("at\0x", 4), kAccess + "\x7F"}) {
    EXPECT_EQ(request_ticket(c, token).error(), NetError::Unavailable);
  }
  // The error alone could also come from the network, so the empty record is what shows that
  // nothing was sent.
  EXPECT_EQ(shared_stub().requests().size(), 0u);
  // A tab is allowed in a header value.
  EXPECT_TRUE(request_ticket(c, kAccess + "\tx"));
  EXPECT_EQ(shared_stub().requests().size(), 1u);
}

// A certificate that cannot be verified ends the TLS handshake before any HTTP data, so the token
// never reaches the server and the stub has no request to record. The caller sees the same
// Unavailable as for a network failure.
TEST_F(SsoClient, ChecksTheServerCertificate) {
  reply("/api/sso/ticket", {{"json", {{"ticket", kTicket}}}});
  SigninClient untrusting = signin_client(shared_stub().origin(), "");  // system authorities only
  EXPECT_EQ(request_ticket(untrusting, kAccess).error(), NetError::Unavailable);
  EXPECT_EQ(shared_stub().requests().size(), 0u);
}

TEST_F(SsoClient, RedirectsStayOnHttpsAndKeepTheTokenOnItsHost) {
  SigninClient c = client();
  // Down to plain http: refused before anything reaches the http port.
  reply("/api/sso/ticket",
        {{"status", 307},
         {"headers", {{"Location", shared_stub().http_origin() + "/api/sso/ticket"}}}});
  EXPECT_EQ(request_ticket(c, kAccess).error(), NetError::Unavailable);
  // The stub records the scheme of what it receives, so a followed redirect would show up here as
  // an entry that is not https.
  for (const auto& r : shared_stub().requests()) EXPECT_EQ(r.at("scheme"), "https");

  // To another host: followed, without the Authorization header.
  shared_stub().reset();
  // origin_as gives the same stub under another host name. It counts as a different host for the
  // client, yet both requests end up in the one record.
  reply("/api/sso/ticket",
        {{"status", 302},
         {"headers", {{"Location", shared_stub().origin_as("localhost") + "/api/elsewhere"}}}});
  reply("/api/elsewhere", {{"json", {{"ticket", kTicket}}}});
  ASSERT_TRUE(request_ticket(c, kAccess));
  json requests = shared_stub().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].at("host"), "localhost");
  EXPECT_EQ(header(requests[1], "Authorization"), "<absent>");

  // On the same host a 307 keeps the method, the body and the header.
  shared_stub().reset();
  // This Location is a bare path, so it also covers resolving a relative target against the
  // current origin.
  reply("/api/sso/ticket", {{"status", 307}, {"headers", {{"Location", "/api/same"}}}});
  reply("/api/same", {{"json", {{"ticket", kTicket}}}});
  ASSERT_TRUE(request_ticket(c, kAccess));
  requests = shared_stub().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].at("method"), "POST");
  EXPECT_EQ(requests[1].at("body"), R"({"panel":"pelk-desktop"})");
  EXPECT_EQ(header(requests[1], "Authorization"), "Bearer " + kAccess);
}

// The time-outs take real seconds: 8 s until the status and headers, 8 s more for the body,
// 4 s to connect.
TEST_F(SsoClient, TimesOutWaitingForTheReply) {
  reply("/api/sso/ticket", {{"hang", true}});
  SigninClient c = client();
  const auto start = Clock::now();
  EXPECT_EQ(request_ticket(c, kAccess).error(), NetError::Unavailable);
  const double elapsed = seconds_since(start);
  // The lower bound leaves 0.1 s for timer inaccuracy. The upper one shows that the 8 s for the
  // body are not added when no headers arrive, and that the call is not tried a second time.
  EXPECT_GE(elapsed, 7.9);
  EXPECT_LT(elapsed, 9.0);
}

TEST_F(SsoClient, ReadsTheBodyForEightSecondsAfterTheHeaders) {
  // Headers after 5 s, then the body stalls: the body has its own 8 s.
  reply("/api/auth/refresh",
        {{"delay", 5}, {"json", {{"token", "a"}, {"refreshToken", "b"}}}, {"stall_after", 5}});
  SigninClient c = client();
  auto start = Clock::now();
  // BadReply and not Unavailable, because the headers had already arrived when the body ran out of
  // time.
  EXPECT_EQ(request_refresh(c, kRefresh).error(), NetError::BadReply);
  double elapsed = seconds_since(start);
  // 5 s for the headers plus 8 s for the body make 13 s. A single limit over the whole exchange
  // would have ended the call at about 8 s.
  EXPECT_GE(elapsed, 12.9);
  EXPECT_LT(elapsed, 14.0);

  // Headers after 7 s and the body at once: within the limits.
  reply("/api/auth/refresh", {{"delay", 7}, {"json", {{"token", "a"}, {"refreshToken", "b"}}}});
  start = Clock::now();
  EXPECT_TRUE(request_refresh(c, kRefresh));
  EXPECT_LT(seconds_since(start), 8.0);
}

TEST_F(SsoClient, GivesUpConnectingAfterFourSeconds) {
  // A listener whose accept queue is full drops new connection attempts, so the connection
  // is never set up; nothing leaves the machine.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so bind picks a free one; getsockname below reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Even with a backlog of 0, Linux still queues one finished connection. The filler takes that
  // place, and since nothing calls accept it is never freed.
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int filler = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // The CA file plays no part here: the TCP connection is not set up, so no certificate is ever
  // looked at.
  SigninClient c = signin_client("https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)),
                                 shared_stub().ca_file());
  const auto start = Clock::now();
  EXPECT_EQ(request_ticket(c, kAccess).error(), NetError::Unavailable);
  const double elapsed = seconds_since(start);
  // About 4 s, clearly apart from the 8 s reply limit, so the test tells which of the two
  // time-outs ended the call.
  EXPECT_GE(elapsed, 3.9);
  EXPECT_LT(elapsed, 5.0);
  close(filler);
  close(listener);
}

}  // namespace
}  // namespace tamvo::signin
