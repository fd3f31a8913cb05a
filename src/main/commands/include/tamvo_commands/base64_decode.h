// The lenient base64 decoder of update pieces.
#pragma once

#include <optional>
#include <string_view>

#include "byte_buffer.h"

namespace tamvo::commands {

// Standard alphabet; tab, line feed, carriage return and space are skipped; the first
// '=' ends the input (it and everything after it are ignored); any other byte makes the
// whole input invalid (none). Leftover bits are dropped; padding and length are not
// checked. One pass into a buffer of 3 * (n / 4) + 3 bytes reserved up front.
std::optional<ByteBuffer> decode_base64(std::string_view input);

}  // namespace tamvo::commands
