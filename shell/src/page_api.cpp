// The page API script and the per-process IPC secret it carries.
#include <sys/random.h>

#include <cstdio>
#include <cstdlib>

#include "internal.h"
#include "page_api_js.h"

namespace shell {

std::string_view global_api_script() { return kPageApiScript; }

namespace detail {
namespace {

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// The secret goes in first, so the channel pass also scans the text that the secret brought.
std::string prepare_page_script(std::string_view script, std::string_view secret) {
  std::string text(script);
  replace_all(text, "__TAMVO_IPC_SECRET__", secret);
  replace_all(text, "__TAMVO_IPC_CHANNEL__", kIpcChannel);
  return text;
}

std::string random_secret() {
  // 32 random bytes become 64 lowercase hex digits; the byte 0xAF, for example, is written as
  // "af".
  unsigned char bytes[32];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    // A call may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
    // continues from `filled`. Any other error ends the process rather than going on with a partly
    // filled secret.
    ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::perror("window shell: no random bytes for the IPC secret");
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace detail
}  // namespace shell
