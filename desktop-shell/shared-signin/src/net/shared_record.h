// The shared record: the sign-in that the maker's desktop applications of one user share,
// kept in the key ring as compact JSON:
//   {"v":1,"user_id":"...","refresh_token":"...","updated_at":...}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvo::signin {

struct SharedRecord {
  std::uint8_t v = 1;
  std::string user_id;        // 1 to 64 of A-Z a-z 0-9 _ -
  std::string refresh_token;  // 16 to 4096 bytes of the token alphabet
  std::int64_t updated_at = 0;

  // A valid record stamped with now_ms(), or none when either text breaks its rule.
  static std::optional<SharedRecord> make(std::string_view user_id, std::string_view refresh_token);

  std::string to_json() const;
  bool is_valid() const;
};

// Every byte one of A-Z a-z 0-9 + - . / = _ ~ (the empty text passes).
bool is_token_text(std::string_view text);
bool is_valid_user_id(std::string_view text);
bool is_valid_refresh_token(std::string_view text);

// Reads the JSON form: an object with "v" (0-255), "user_id", "refresh_token" (strings) and
// "updated_at" (signed 64-bit), in any order, other members skipped. A missing or repeated
// member, a wrong type, trailing text, or a broken rule gives none.
std::optional<SharedRecord> parse_shared_record(std::string_view json);

}  // namespace tamvo::signin
