// The HTTPS client of the single-sign-on requests: one libcurl easy handle, HTTP/1.1, https
// only, with the time-outs of the sign-in flows (4 s to connect, 8 s until the reply's status
// and headers, 8 s more to read its body).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "net/result.h"

namespace tamvo::signin {

enum class NetError { Refused, Unavailable, BadReply };

struct ClientSettings {
  std::string origin;   // "https://host[:port]", no trailing slash
  std::string ca_file;  // empty: the system's trusted authorities
  std::chrono::milliseconds connect_timeout{4000};
  std::chrono::milliseconds header_timeout{8000};
  std::chrono::milliseconds body_timeout{8000};
};

// The longest body read. The replies hold a few tokens, a few KiB at most; a longer body is
// cut off there and counts as unreadable.
inline constexpr std::size_t kMaxReplyBodyBytes = 1024 * 1024;

// A reply whose status and headers arrived. `body_complete` is false when reading the body
// failed, ran out of time or passed kMaxReplyBodyBytes; bodies of replies outside 200-299 are
// not read.
struct HttpReply {
  long status = 0;
  std::string body;
  bool body_complete = false;
};

class SigninClient {
 public:
  explicit SigninClient(ClientSettings settings);
  SigninClient(SigninClient&&) noexcept;
  SigninClient& operator=(SigninClient&&) noexcept;
  ~SigninClient();

  // POSTs a JSON body to origin + path. `bearer`, when given, is sent as "Authorization:
  // Bearer ..." and never to another host on a redirect; a value holding a control character
  // is not sent at all. Redirects stay on https. With `read_body` false the reply's body is
  // left unread. Fails with Unavailable when no status and headers arrive.
  Result<HttpReply, NetError> post_json(std::string_view path, std::string_view json_body,
                                        const std::string* bearer, bool read_body);

  const ClientSettings& settings() const { return settings_; }

 private:
  struct Handles;
  ClientSettings settings_;
  std::unique_ptr<Handles> handles_;
};

// Opens the HTTP library now, from any thread, so that a first request need not wait for it;
// clients otherwise open it on their first request. False when it cannot be opened.
bool open_http_library();

// The product's client: PLATFORM_ORIGIN and the system's trusted authorities.
SigninClient signin_client();
// The same settings against another origin and CA file, as the tests use.
SigninClient signin_client(std::string origin, std::string ca_file);

inline constexpr std::string_view kSigninUserAgent = "TamvoDesktop-Signin/0.1.0";

}  // namespace tamvo::signin
