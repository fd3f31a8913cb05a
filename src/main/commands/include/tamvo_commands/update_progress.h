// The payload of the "tamvo://update-progress" event.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamvo::commands {

inline constexpr std::string_view kUpdateProgressEvent = "tamvo://update-progress";

struct UpdateProgress {
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  std::int32_t percent = 0;
};

// -1 without a total; else received / total * 100 rounded half away from zero, at most 100.
std::int32_t update_percent(std::uint64_t received, std::uint64_t total);

// Compact JSON with the keys in this order: {"received":R,"total":T,"percent":P}.
std::string update_progress_json(const UpdateProgress& progress);

}  // namespace tamvo::commands
