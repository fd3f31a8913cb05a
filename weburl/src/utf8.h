#pragma once

#include <string>
#include <string_view>

namespace weburl::detail {

bool is_valid_utf8(std::string_view text);

// Appends text to out with every ill-formed sequence replaced by U+FFFD, as the Encoding
// Standard's UTF-8 decoder does (one replacement per maximal ill-formed subpart).
void append_replacing_invalid_utf8(std::string_view text, std::string& out);

}  // namespace weburl::detail
