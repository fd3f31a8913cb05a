// Feeds arbitrary call bodies to the argument reader: every reader must answer a value or an
// "invalid args" text, never crash, and a failure must name the key and the command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "args.h"

namespace {

template <class R>
void check(const R& result) {
  if (!result.ok() && result.error().rfind("invalid args `", 0) != 0) std::abort();
}

void read_all(const tamvo::core::args::CallArgs& call) {
  for (std::string_view key : {"text", "lang", "op", "url", "label", "filename", "data"}) {
    check(tamvo::core::args::read_string(call, key));
    check(tamvo::core::args::read_optional_string(call, key));
  }
  for (std::string_view key : {"width", "height"}) {
    check(tamvo::core::args::read_optional_number(call, key));
  }
  check(tamvo::core::args::read_rate(call));
  check(tamvo::core::args::read_optional_u64(call, "total"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the body's kind: a raw byte body, or JSON text.
  if (data[0] & 1) {
    shell::InvokeBody body(std::vector<std::uint8_t>(data + 1, data + size));
    read_all({"tts_speak", body});
    return 0;
  }
  auto json = nlohmann::json::parse(data + 1, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  shell::InvokeBody body(std::move(json));
  read_all({"tamvo_update_begin", body});
  return 0;
}
