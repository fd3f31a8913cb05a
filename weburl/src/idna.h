#pragma once

#include <string>
#include <string_view>

namespace weburl::detail {

// "Domain to ASCII" with beStrict false: UTS #46 ToASCII, non-transitional, with bidi and joiner
// checks but no hyphen or DNS-length checks. domain is valid UTF-8. Returns false on failure.
bool domain_to_ascii(std::string_view domain, std::string& out);

}  // namespace weburl::detail
