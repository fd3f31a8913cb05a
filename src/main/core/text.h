// Unicode case mapping of UTF-8 text, over ICU.
#pragma once

#include <string>
#include <string_view>

namespace tamvo {

// Full Unicode lower-case mapping (root locale) of valid UTF-8 text.
std::string to_lower_unicode(std::string_view text);

}  // namespace tamvo
