/*
 * Sends one JSON POST at a time through a libcurl easy handle driven by a multi handle, and turns
 * what arrives into an HttpReply. post_json keeps an Exchange on its stack and gives libcurl its
 * address; on_header and on_body fill it while multi_perform runs, and the loop reads it back to
 * choose the time-out. Either callback can end the transfer by returning 0 after setting stopped.
 * The handles are set up once and serve later requests too, so a request clears its own pointers
 * from them at the end.
 */
#include "net/signin_client.h"

#include <algorithm>

#include "net/curl_library.h"
#include "tamvo_settings.h"

namespace tamvo::signin {

namespace {

using Clock = std::chrono::steady_clock;

// State of one exchange, shared with libcurl's callbacks.
struct Exchange {
  const CurlLibrary* curl = nullptr;
  CURL* easy = nullptr;
  bool read_body = true;
  std::chrono::milliseconds body_timeout{};
  std::string body;
  long status = 0;
  bool headers_complete = false;  // a block of status >= 200 has ended and no newer one began
  bool final_headers = false;     // ... and it is not a redirect that libcurl may follow
  bool stopped = false;           // we ended the transfer on purpose once the reply was known
  Clock::time_point body_deadline{};
};

bool body_wanted(const Exchange& exchange) {
  return exchange.read_body && exchange.status >= 200 && exchange.status <= 299;
}

// libcurl passes one whole header line per call, and an empty line ends a block. With a redirect
// the calls run HTTP/1.1 307, empty line, HTTP/1.1 200, empty line: the second status line clears
// both flags, and the last block's status stands.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t length = size * count;
  const std::string_view line(data, length);
  if (line.starts_with("HTTP/")) {
    exchange.headers_complete = false;
    exchange.final_headers = false;
    return length;
  }
  if (line != "\r\n" && line != "\n") return length;
  long code = 0;
  exchange.curl->easy_getinfo(exchange.easy, CURLINFO_RESPONSE_CODE, &code);
  if (code < 200) return length;  // an interim reply
  exchange.status = code;
  exchange.headers_complete = true;
  if (code >= 300 && code <= 399) return length;
  exchange.final_headers = true;
  exchange.body_deadline = Clock::now() + exchange.body_timeout;
  if (!body_wanted(exchange)) {
    exchange.stopped = true;
    return 0;
  }
  return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  // The body never exceeds the limit, so the subtraction cannot wrap. With 1,048,000 bytes held, a
  // chunk of 576 still fits and one of 577 is dropped whole.
  if (!body_wanted(exchange) || size * count > kMaxReplyBodyBytes - exchange.body.size()) {
    exchange.stopped = true;
    return 0;
  }
  exchange.body.append(data, size * count);
  return size * count;
}

// A header value may hold no control character but the tab: a line feed would end the
// header early and let the rest be read as a header of its own.
bool usable_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

struct HeaderList {
  const CurlLibrary& curl;
  curl_slist* list = nullptr;
  ~HeaderList() { curl.slist_free_all(list); }
  bool add(const std::string& line) {
    // slist_append returns null on failure and leaves the old list intact, so list changes only on
    // success and the destructor can still free the rest.
    curl_slist* grown = curl.slist_append(list, line.c_str());
    if (!grown) return false;
    list = grown;
    return true;
  }
};

}  // namespace

struct SigninClient::Handles {
  const CurlLibrary* curl = nullptr;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  bool tried = false;
  bool usable = false;

  ~Handles() {
    if (multi) curl->multi_cleanup(multi);
    if (easy) curl->easy_cleanup(easy);
  }

  // Made on the first request rather than with the client, so that a process which builds a
  // client but sends nothing never loads libcurl.
  bool ready(const ClientSettings& settings) {
    // A failed set-up is not tried again: later requests of this client fail at once.
    if (!tried) {
      tried = true;
      usable = set_up(settings);
    }
    return usable;
  }

  bool set_up(const ClientSettings& settings) {
    curl = curl_library();
    if (!curl) return false;
    easy = curl->easy_init();
    multi = curl->multi_init();
    if (!easy || !multi) return false;
    const std::string user_agent(kSigninUserAgent);
    // With NOSIGNAL libcurl uses no signals for its time-outs, as a process with several threads
    // needs. The ok chain lets one refused option make the client unusable, rather than have it
    // run without, say, the https limit.
    bool ok = curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
    // Credentials of a custom Authorization header stay with the first host and port.
    ok = ok && curl->easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L) == CURLE_OK;
    // HTTP/1.1 only: no HTTP/2 header-compression table ever holds the token.
    ok = ok && curl->easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_USERAGENT, user_agent.c_str()) == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                 static_cast<long>(settings.connect_timeout.count())) == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!settings.ca_file.empty()) {
      ok = ok && curl->easy_setopt(easy, CURLOPT_CAINFO, settings.ca_file.c_str()) == CURLE_OK;
    }
    ok = ok && curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK;
    ok = ok && curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
    return ok;
  }
};

SigninClient::SigninClient(ClientSettings settings)
    : settings_(std::move(settings)), handles_(std::make_unique<Handles>()) {}

// Defaulted here and not in the header, since unique_ptr needs the complete Handles type to delete
// it.
SigninClient::SigninClient(SigninClient&&) noexcept = default;
SigninClient& SigninClient::operator=(SigninClient&&) noexcept = default;
SigninClient::~SigninClient() = default;

Result<HttpReply, NetError> SigninClient::post_json(std::string_view path,
                                                    std::string_view json_body,
                                                    const std::string* bearer, bool read_body) {
  if (!handles_ || !handles_->ready(settings_)) return failure(NetError::Unavailable);
  if (bearer && !usable_header_value(*bearer)) return failure(NetError::Unavailable);
  const CurlLibrary& curl = *handles_->curl;
  CURL* easy = handles_->easy;
  CURLM* multi = handles_->multi;

  HeaderList headers{curl};
  // The empty Expect removes the "Expect: 100-continue" that libcurl may add to larger bodies, and
  // with it the wait for an interim reply.
  bool ok = headers.add("Content-Type: application/json") && headers.add("Expect:");
  if (bearer) ok = ok && headers.add("Authorization: Bearer " + *bearer);
  if (!ok) return failure(NetError::Unavailable);

  Exchange exchange;
  exchange.curl = &curl;
  exchange.easy = easy;
  exchange.read_body = read_body;
  exchange.body_timeout = settings_.body_timeout;
  const std::string url = settings_.origin + std::string(path);
  ok = curl.easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
  ok = ok && curl.easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
  // json_body need not end in a NUL, so its size is given. libcurl keeps the pointer without
  // copying, so the text must last until the transfer is over.
  ok = ok && curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(json_body.size())) == CURLE_OK;
  ok = ok && curl.easy_setopt(easy, CURLOPT_POSTFIELDS, json_body.data()) == CURLE_OK;
  ok = ok && curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list) == CURLE_OK;
  ok = ok && curl.easy_setopt(easy, CURLOPT_HEADERDATA, &exchange) == CURLE_OK;
  ok = ok && curl.easy_setopt(easy, CURLOPT_WRITEDATA, &exchange) == CURLE_OK;
  ok = ok && curl.multi_add_handle(multi, easy) == CURLM_OK;

  // Stays a failure when the loop breaks off before libcurl reports the transfer as done.
  CURLcode result = CURLE_FAILED_INIT;
  bool timed_out = false;
  if (ok) {
    // The multi loop lets the header and body time-outs be watched to the millisecond.
    const auto header_deadline = Clock::now() + settings_.header_timeout;
    int running = 1;
    while (running) {
      if (curl.multi_perform(multi, &running) != CURLM_OK) break;
      if (!running) break;
      // With the default 8 s each, headers that end after 3 s give the body until 11 s. Redirects
      // do not move the header deadline, so all hops share it.
      const auto deadline = exchange.final_headers ? exchange.body_deadline : header_deadline;
      const auto now = Clock::now();
      if (now >= deadline) {
        timed_out = true;
        break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      // The cast rounds down, so 1 is added: 2.7 ms left waits 3 ms, and 0.4 ms waits 1 ms instead
      // of spinning at 0.
      const int wait_ms = static_cast<int>(std::clamp<long long>(left.count() + 1, 1, 1000));
      curl.multi_poll(multi, nullptr, 0, wait_ms, nullptr);
    }
    int queued = 0;
    // Read before multi_remove_handle, which discards the handle's pending message.
    while (CURLMsg* message = curl.multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
        result = message->data.result;
    }
    curl.multi_remove_handle(multi, easy);
  }
  // Nothing of this request may outlive it inside the handle.
  curl.easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl.easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
  curl.easy_setopt(easy, CURLOPT_HEADERDATA, nullptr);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);

  // Once headers are in, a later failure still yields a reply: a 307 whose target cannot be
  // reached returns status 307 with body_complete false.
  if (!exchange.headers_complete) return failure(NetError::Unavailable);
  HttpReply reply;
  reply.status = exchange.status;
  reply.body = std::move(exchange.body);
  // stopped is also set for read_body false and for statuses outside 200 to 299, so there a false
  // means unread, not broken.
  reply.body_complete = !timed_out && result == CURLE_OK && !exchange.stopped;
  return reply;
}

bool open_http_library() { return curl_library() != nullptr; }

SigninClient signin_client() { return SigninClient({std::string(tamvo::PLATFORM_ORIGIN), {}}); }

SigninClient signin_client(std::string origin, std::string ca_file) {
  return SigninClient({std::move(origin), std::move(ca_file)});
}

}  // namespace tamvo::signin
