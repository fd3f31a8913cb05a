// The sign-out marker "signed-out-at" in the shared directory: the time of the latest sign-out
// in any of the maker's applications, as decimal milliseconds since the epoch and a line feed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamvo::signin {

// The real-time clock in milliseconds since the Unix epoch; 0 before the epoch.
std::int64_t now_ms();

// The value of a marker file's content: trimmed of Unicode white space, an optional sign and
// decimal digits in the signed 64-bit range. 0 for anything else.
std::int64_t parse_signed_out_at(std::string_view content);

// The marker's value; 0 when the file is absent or unusable: not a regular file, or longer
// than any marker a writer makes (4 KiB), of which no more is ever read.
std::int64_t read_signed_out_at(const std::string& shared_dir);

// Stores the greater of now_ms() and the current value + 1. Written to a temporary file and
// renamed over the marker, so readers see the old or the new value, never a torn one.
// Failures are ignored. Call only while holding the device lock.
void write_signed_out_at(const std::string& shared_dir);

}  // namespace tamvo::signin
