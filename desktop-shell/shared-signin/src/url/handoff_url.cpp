/*
 * Builds the hand-off address by encoding both values byte by byte, so that an "&", "=" or "#"
 * inside a ticket or path cannot end its query value early.
 */
#include "url/handoff_url.h"

#include "tamvo_settings.h"

namespace tamvo::signin {

namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Worst case, every byte becomes three characters.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (is_unreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string handoff_url(std::string_view ticket, std::string_view next_path) {
  std::string url(tamvo::PLATFORM_ORIGIN);
  url += "/api/sso/session?ticket=";
  url += percent_encode(ticket);
  url += "&next=";
  url += percent_encode(next_path);
  return url;
}

}  // namespace tamvo::signin
