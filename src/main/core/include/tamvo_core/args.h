// Reading a page call's arguments by key, with the error texts pages see:
//   "invalid args `<key>` for command `<command>`: <reason>"
// Each function answers the value, or that whole text as its error, ready to be the command's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/invoke.h"

namespace tamvo::core::args {

// The call's body under its command name. A body that is not a JSON object has no keys; a raw
// byte body fails every key.
struct CallArgs {
  std::string_view command;
  const shell::InvokeBody& body;
};

// Required string; absent, null or any other kind fails.
base::Result<std::string> read_string(const CallArgs& call, std::string_view key);
// The same without a copy: the text stays in the call's body, valid while the call lives. For
// megabyte arguments, whose copy costs about as much as their use.
base::Result<std::string_view> read_string_view(const CallArgs& call, std::string_view key);
// Optional string; absent or null gives nullopt.
base::Result<std::optional<std::string>> read_optional_string(const CallArgs& call,
                                                              std::string_view key);
// Optional number, integer or fractional; absent or null gives nullopt.
base::Result<std::optional<double>> read_optional_number(const CallArgs& call,
                                                         std::string_view key);
// "rate": an optional number as a 32-bit float, 1.0 when absent or null.
base::Result<float> read_rate(const CallArgs& call);
// Optional unsigned 64-bit integer written without fraction or exponent ("total");
// absent or null gives nullopt; negative numbers fail.
base::Result<std::optional<std::uint64_t>> read_optional_u64(const CallArgs& call,
                                                             std::string_view key);

// The same for a shell call.
inline CallArgs of(const shell::Invoke& call) { return CallArgs{call.command(), call.body()}; }
inline base::Result<std::string> read_string(const shell::Invoke& call, std::string_view key) {
  return read_string(of(call), key);
}
inline base::Result<std::string_view> read_string_view(const shell::Invoke& call,
                                                       std::string_view key) {
  return read_string_view(of(call), key);
}
inline base::Result<std::optional<std::string>> read_optional_string(const shell::Invoke& call,
                                                                     std::string_view key) {
  return read_optional_string(of(call), key);
}
inline base::Result<std::optional<double>> read_optional_number(const shell::Invoke& call,
                                                                std::string_view key) {
  return read_optional_number(of(call), key);
}
inline base::Result<float> read_rate(const shell::Invoke& call) { return read_rate(of(call)); }
inline base::Result<std::optional<std::uint64_t>> read_optional_u64(const shell::Invoke& call,
                                                                    std::string_view key) {
  return read_optional_u64(of(call), key);
}

// "invalid args `<key>` for command `<command>`: <reason>"
std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason);

}  // namespace tamvo::core::args
