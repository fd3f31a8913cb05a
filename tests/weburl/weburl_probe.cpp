// Reads one case per line, "<input hex>" or "<input hex> <base hex>", and prints per case what
// weburl makes of it: "ok <href hex> <host hex or '-' for a null host> <origin hex>", or
// "fail <reason hex>" (also for a base that does not parse). A line "idna <domain hex>" asks
// instead which UTS #46 errors ICU finds in that ASCII domain, with the URL Standard's options
// ("errors <bits in hex>", hyphen and length errors left out). Hex keeps tabs, newlines and any
// byte intact.

#include <unicode/uidna.h>

#include <iostream>
#include <string>

#include "probe_hex.h"
#include "weburl/url.h"

namespace {

// The reference fails on some domains for reasons of its own; these bits tell them apart.
std::uint32_t idna_errors(const std::string& domain) {
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna =
      uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                          UIDNA_NONTRANSITIONAL_TO_UNICODE,
                      &status);
  std::string out(domain.size() * 4 + 16, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  uidna_nameToUnicodeUTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                          static_cast<int32_t>(out.size()), &info, &status);
  uidna_close(idna);
  constexpr std::uint32_t kIgnored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                     UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                     UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  return U_SUCCESS(status) ? info.errors & ~kIgnored : 0xFFFFFFFF;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.rfind("idna ", 0) == 0) {
      std::cout << "errors " << std::hex << idna_errors(from_hex(line.substr(5))) << std::dec
                << '\n';
      continue;
    }
    const std::size_t space = line.find(' ');
    std::optional<weburl::Url> base;
    if (space != std::string::npos) {
      auto parsed_base = weburl::parse(from_hex(std::string_view(line).substr(space + 1)));
      if (!parsed_base) {
        std::cout << "fail " << to_hex("base does not parse") << '\n';
        continue;
      }
      base = std::move(*parsed_base);
    }
    const auto url =
        weburl::parse(from_hex(std::string_view(line).substr(0, space)), base ? &*base : nullptr);
    if (!url) {
      std::cout << "fail " << to_hex(url.error()) << '\n';
      continue;
    }
    const auto host = url->host();
    std::cout << "ok " << to_hex(url->href()) << ' ' << (host ? to_hex(*host) : "-") << ' '
              << to_hex(url->origin()) << '\n';
  }
  return 0;
}
