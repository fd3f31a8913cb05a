// The shared record reader: never crashes, hands out only valid records, and reads its own
// writing back unchanged.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/shared_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = tamvo::signin::parse_shared_record(text);
  if (!record) return 0;
  if (!record->is_valid()) std::abort();

  // Whatever the reader accepts is one JSON object holding the same values.
  const auto dom = nlohmann::json::parse(text, nullptr, false);
  if (dom.is_discarded() || !dom.is_object() || dom.at("v") != 1 ||
      dom.at("user_id") != record->user_id || dom.at("refresh_token") != record->refresh_token ||
      dom.at("updated_at") != record->updated_at) {
    std::abort();
  }

  const auto again = tamvo::signin::parse_shared_record(record->to_json());
  if (!again || again->user_id != record->user_id ||
      again->refresh_token != record->refresh_token || again->updated_at != record->updated_at) {
    std::abort();
  }
  return 0;
}
