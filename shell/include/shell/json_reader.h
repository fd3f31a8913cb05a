// Reading the JSON text of call bodies (target shell_json, which needs no toolkit).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

// The value of `text` exactly as nlohmann::json::parse gives it (strict: one value, an optional
// UTF-8 byte-order mark, a NUL byte ending the text; the same number kinds, the last of repeated
// keys), or nullopt where it refuses the text. Faster on long strings, which bodies carry by
// the megabyte: plain runs of string bytes are passed eight at a time and copied in one piece.
std::optional<nlohmann::json> read_json(std::string_view text);

// `json` with each escaped lone UTF-16 surrogate (a high one without a low one after it, or a
// low one alone) written as "\uFFFD", as a browser reads it; every other escape is kept.
std::string replace_lone_surrogates(std::string_view json);

// The value of `text` as read_json reads it, except that escaped lone surrogates read as
// U+FFFD; nullopt when it is not one JSON value.
std::optional<nlohmann::json> read_json_body(std::string_view text);

}  // namespace shell
