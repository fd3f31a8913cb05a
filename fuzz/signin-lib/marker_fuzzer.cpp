// The sign-out marker reader: never crashes, and any value it gives is one that the writer's
// form ("<decimal>\n") reads back as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/signout_marker.h"
#include "url/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int64_t value = tamvo::signin::parse_signed_out_at(text);
  if (value == 0) return 0;
  if (tamvo::signin::parse_signed_out_at(std::to_string(value) + "\n") != value) std::abort();

  // A non-zero value came from an optional sign and digits alone.
  std::string_view core = tamvo::signin::trim_white_space(text);
  if (!core.empty() && (core.front() == '+' || core.front() == '-')) core.remove_prefix(1);
  if (core.empty()) std::abort();
  for (const char c : core) {
    if (c < '0' || c > '9') std::abort();
  }
  return 0;
}
