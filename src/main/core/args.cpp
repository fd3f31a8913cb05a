#include "args.h"

namespace tamvo::core::args {

namespace {

using Json = shell::Json;

base::Failure<std::string> fail(const CallArgs& call, std::string_view key,
                                std::string_view reason) {
  return base::failure(invalid_args(call.command, key, reason));
}

// What the value is, in the words of a type-mismatch reason.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

base::Failure<std::string> mismatch(const CallArgs& call, std::string_view key, const Json& found,
                                    std::string_view expected) {
  return fail(call, key,
              "invalid type: " + describe(found) + ", expected " + std::string(expected));
}

// Where the key's value is; fails only for byte bodies. nullptr when the key is absent.
base::Result<const Json*> lookup(const CallArgs& call, std::string_view key) {
  if (call.body.is_bytes()) {
    return fail(call, key,
                "command " + std::string(call.command) + " expected a value for key " +
                    std::string(key) + " but the IPC call used a bytes payload");
  }
  const Json& body = call.body.json();
  if (!body.is_object()) return static_cast<const Json*>(nullptr);
  const auto found = body.find(key);
  return found == body.end() ? nullptr : &*found;
}

// Absent or null optional arguments.
bool is_absent(const Json* value) { return value == nullptr || value->is_null(); }

}  // namespace

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

base::Result<std::string_view> read_string_view(const CallArgs& call, std::string_view key) {
  auto value = lookup(call, key);
  if (!value) return base::failure(value.error());
  if (value.value() == nullptr) {
    return fail(
        call, key,
        "command " + std::string(call.command) + " missing required key " + std::string(key));
  }
  if (!value.value()->is_string()) return mismatch(call, key, *value.value(), "a string");
  return std::string_view(value.value()->get_ref<const std::string&>());
}

base::Result<std::string> read_string(const CallArgs& call, std::string_view key) {
  auto value = read_string_view(call, key);
  if (!value) return base::failure(value.error());
  return std::string(value.value());
}

base::Result<std::optional<std::string>> read_optional_string(const CallArgs& call,
                                                              std::string_view key) {
  auto value = lookup(call, key);
  if (!value) return base::failure(value.error());
  if (is_absent(value.value())) return std::optional<std::string>();
  if (!value.value()->is_string()) return mismatch(call, key, *value.value(), "a string");
  return std::optional<std::string>(value.value()->get<std::string>());
}

base::Result<std::optional<double>> read_optional_number(const CallArgs& call,
                                                         std::string_view key) {
  auto value = lookup(call, key);
  if (!value) return base::failure(value.error());
  if (is_absent(value.value())) return std::optional<double>();
  if (!value.value()->is_number()) return mismatch(call, key, *value.value(), "a number");
  return std::optional<double>(value.value()->get<double>());
}

base::Result<float> read_rate(const CallArgs& call) {
  auto rate = read_optional_number(call, "rate");
  if (!rate) return base::failure(rate.error());
  return rate.value() ? static_cast<float>(*rate.value()) : 1.0f;
}

base::Result<std::optional<std::uint64_t>> read_optional_u64(const CallArgs& call,
                                                             std::string_view key) {
  auto value = lookup(call, key);
  if (!value) return base::failure(value.error());
  const Json* found = value.value();
  if (is_absent(found)) return std::optional<std::uint64_t>();
  if (found->is_number_unsigned()) {
    return std::optional<std::uint64_t>(found->get<std::uint64_t>());
  }
  if (found->is_number_integer()) {  // signed storage
    const auto signed_value = found->get<std::int64_t>();
    if (signed_value >= 0) {
      return std::optional<std::uint64_t>(static_cast<std::uint64_t>(signed_value));
    }
    return fail(call, key,
                "invalid value: " + describe(*found) + ", expected a non-negative integer");
  }
  return mismatch(call, key, *found, "a non-negative integer");
}

}  // namespace tamvo::core::args
