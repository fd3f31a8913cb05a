#pragma once

#include <string>
#include <string_view>

namespace weburl::detail {

// The URL Standard's host parser: appends the serialized host of input to out. Returns nullptr
// on success, else a short reason text (out is then unspecified).
const char* parse_host(std::string_view input, bool is_opaque, std::string& out);

}  // namespace weburl::detail
