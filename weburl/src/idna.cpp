#include "idna.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <cstdlib>

namespace weburl::detail {
namespace {

// The URL Standard sets CheckHyphens and VerifyDnsLength to false; ICU always reports those
// checks, so their errors are ignored here.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

const UIDNA* uts46() {
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    if (U_FAILURE(status)) std::abort();  // ICU without its IDNA data cannot parse hosts
    return idna;
  }();
  return instance;
}

}  // namespace

bool domain_to_ascii(std::string_view domain, std::string& out) {
  if (domain.size() > (std::size_t{1} << 28)) return false;  // beyond ICU's int32_t lengths
  const std::size_t start = out.size();
  std::size_t capacity = domain.size() * 2 + 16;
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.resize(start + capacity);
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(uts46(), domain.data(), static_cast<int32_t>(domain.size()),
                               out.data() + start, static_cast<int32_t>(capacity), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      capacity = static_cast<std::size_t>(length);
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0 || length == 0) return false;
    out.resize(start + static_cast<std::size_t>(length));
    return true;
  }
  return false;
}

}  // namespace weburl::detail
