/*
 * Turns the shared sign-in record into JSON and back, and holds the rules for its texts. Parsing
 * takes two steps: RecordReader checks structure and types while nlohmann's parser feeds it
 * events, then SharedRecord::is_valid checks the version, the user id and the token. The reader
 * follows the nesting depth and the current top-level member, and a callback that returns false
 * ends the parse. SharedRecord::make applies the same text rules before it stamps a new record;
 * to_json checks nothing itself.
 */
#include "net/shared_record.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "net/signout_marker.h"

namespace tamvo::signin {

namespace {

bool is_ascii_alnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Collects the four members of the top-level object; nlohmann's DOM would silently keep the
// last of two repeated members, so the reader watches the events itself.
class RecordReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  // A key marks its member as seen before the value arrives, but an unsuitable value sets failed_,
  // so four seen flags without a failure mean four stored values.
  std::optional<SharedRecord> record() const {
    if (failed_ || !seen_v_ || !seen_user_id_ || !seen_refresh_token_ || !seen_updated_at_) {
      return std::nullopt;
    }
    return record_;
  }

  bool null() override { return scalar(Kind::Other); }
  bool boolean(bool) override { return scalar(Kind::Other); }
  // Integers written with a minus sign arrive here, the others in number_unsigned. One too large
  // for 64 bits arrives as a float, and is therefore refused for v and updated_at.
  bool number_integer(number_integer_t value) override {
    integer_ = value;
    return scalar(Kind::Signed);
  }
  bool number_unsigned(number_unsigned_t value) override {
    unsigned_ = value;
    return scalar(Kind::Unsigned);
  }
  bool number_float(number_float_t, const string_t&) override { return scalar(Kind::Other); }
  bool string(string_t& value) override {
    // The pointer refers to the parser's own string and is good only during this callback; scalar
    // moves the text out at once when the member is wanted.
    text_ = &value;
    return scalar(Kind::String);
  }
  bool binary(binary_t&) override { return scalar(Kind::Other); }

  bool start_object(std::size_t) override {
    // An object may be the top-level value or lie within a skipped member, but it cannot be the
    // value of one of the four.
    if (depth_ == 1 && member_ != Member::Other) return fail();
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0 || (depth_ == 1 && member_ != Member::Other)) return fail();
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    // Keys of nested objects are passed over and leave member_ as it was, so the inner v of
    // {"x":{"v":7}} does not count as the record's v.
    if (depth_ != 1) return true;
    member_ = name == "v"               ? Member::V
              : name == "user_id"       ? Member::UserId
              : name == "refresh_token" ? Member::RefreshToken
              : name == "updated_at"    ? Member::UpdatedAt
                                        : Member::Other;
    bool* seen = seen_flag();
    if (seen == nullptr) return true;
    if (*seen) return fail();
    *seen = true;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return fail();
  }

 private:
  enum class Kind { Signed, Unsigned, String, Other };
  enum class Member { V, UserId, RefreshToken, UpdatedAt, Other };

  bool fail() {
    failed_ = true;
    return false;
  }

  bool* seen_flag() {
    switch (member_) {
      case Member::V:
        return &seen_v_;
      case Member::UserId:
        return &seen_user_id_;
      case Member::RefreshToken:
        return &seen_refresh_token_;
      case Member::UpdatedAt:
        return &seen_updated_at_;
      case Member::Other:
        return nullptr;
    }
    return nullptr;
  }

  bool scalar(Kind kind) {
    if (depth_ == 0) return fail();  // the top-level value must be an object
    // Values deeper down belong to a skipped member, whatever their type.
    if (depth_ != 1) return true;
    switch (member_) {
      case Member::V:
        // 300 is refused here instead of being cut to 44 by the cast; 2 fits the field and is
        // refused later by is_valid.
        if (kind != Kind::Unsigned || unsigned_ > 255) return fail();
        record_.v = static_cast<std::uint8_t>(unsigned_);
        return true;
      case Member::UpdatedAt:
        if (kind == Kind::Signed) {
          record_.updated_at = integer_;
        } else if (kind == Kind::Unsigned &&
                   unsigned_ <=
                       static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          record_.updated_at = static_cast<std::int64_t>(unsigned_);
        } else {
          return fail();
        }
        return true;
      case Member::UserId:
        if (kind != Kind::String) return fail();
        record_.user_id = std::move(*text_);
        return true;
      case Member::RefreshToken:
        if (kind != Kind::String) return fail();
        record_.refresh_token = std::move(*text_);
        return true;
      case Member::Other:
        return true;
    }
    return true;
  }

  SharedRecord record_;
  std::size_t depth_ = 0;
  Member member_ = Member::Other;
  bool failed_ = false;
  bool seen_v_ = false;
  bool seen_user_id_ = false;
  bool seen_refresh_token_ = false;
  bool seen_updated_at_ = false;
  number_integer_t integer_ = 0;
  number_unsigned_t unsigned_ = 0;
  string_t* text_ = nullptr;
};

}  // namespace

bool is_token_text(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!is_ascii_alnum(c) && c != '+' && c != '-' && c != '.' && c != '/' && c != '=' &&
        c != '_' && c != '~') {
      return false;
    }
  }
  return true;
}

bool is_valid_user_id(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!is_ascii_alnum(c) && c != '_' && c != '-') return false;
  }
  return true;
}

bool is_valid_refresh_token(std::string_view text) {
  // The lower bound also shuts out the empty text, which is_token_text lets pass.
  return text.size() >= 16 && text.size() <= 4096 && is_token_text(text);
}

bool SharedRecord::is_valid() const {
  return v == 1 && is_valid_user_id(user_id) && is_valid_refresh_token(refresh_token);
}

std::optional<SharedRecord> SharedRecord::make(std::string_view user_id,
                                               std::string_view refresh_token) {
  if (!is_valid_user_id(user_id) || !is_valid_refresh_token(refresh_token)) return std::nullopt;
  // The stamp is in milliseconds and comes from the same clock as the sign-out marker, which keeps
  // the two times comparable.
  return SharedRecord{1, std::string(user_id), std::string(refresh_token), now_ms()};
}

std::string SharedRecord::to_json() const {
  // Valid records need no escapes; the ordered writer keeps the member order regardless.
  nlohmann::ordered_json json;
  json["v"] = v;
  json["user_id"] = user_id;
  json["refresh_token"] = refresh_token;
  json["updated_at"] = updated_at;
  // An indent of -1 gives one line without spaces. The replace handler writes U+FFFD for bytes
  // that are not UTF-8, where the default handler would throw.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SharedRecord> parse_shared_record(std::string_view json) {
  // nlohmann skips a leading byte-order mark and stops at a NUL byte as if the text ended
  // there; neither is JSON, and the other applications' readers refuse both.
  if (json.starts_with("\xEF\xBB\xBF") || json.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  RecordReader reader;
  const bool parsed = nlohmann::json::sax_parse(json, &reader, nlohmann::json::input_format_t::json,
                                                /*strict=*/true, /*ignore_comments=*/false);
  if (!parsed) return std::nullopt;
  std::optional<SharedRecord> record = reader.record();
  if (!record || !record->is_valid()) return std::nullopt;
  return record;
}

}  // namespace tamvo::signin
