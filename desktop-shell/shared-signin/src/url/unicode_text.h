// Text helpers of the sign-in library: UTF-8 validity and Unicode white-space trimming, from the
// base layer's UTF-8 text module.
#pragma once

#include <string_view>

#include "base/utf8.h"

namespace tamvo::signin {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
using base::is_valid_utf8;

// The text without leading and trailing characters of the Unicode White_Space property.
// Bytes that are not well-formed UTF-8 count as non-white space.
using base::trim_white_space;

}  // namespace tamvo::signin
