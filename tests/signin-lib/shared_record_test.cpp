/*
 * Fixes the rules for a sign-in record that is exchanged as JSON. The first tests probe the limits
 * on user ids and refresh tokens through SharedRecord::make, which yields no value for bad input.
 * The later ones pin the exact text to_json writes and the wider, but still strict, set of texts
 * parse_shared_record reads.
 */
#include "net/shared_record.h"

#include <gtest/gtest.h>

#include <string>

#include "net/signout_marker.h"
#include "test_secrets.h"

namespace tamvo::signin {
namespace {

using signin_test::secret;

// Long enough to pass the 16-byte minimum, so a failure in the user id cases comes from the id.
const std::string kToken = secret("rt", 1);  // 19 bytes

TEST(SharedRecord, UserIdRules) {
  // An id has 1 to 64 characters from ASCII letters, digits, hyphen and underscore. The \xC3\xA9
  // case is a letter in UTF-8, but not an ASCII one.
  const std::pair<std::string, bool> cases[] = {
      {"u1", true},
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {"", false},
      {"0123456789", true},
      {"-_-_", true},
      {"a.b", false},
      {"a b", false},
      {"\xC3\xA9", false},
      {"a/b", false},
  };
  for (const auto& [user_id, valid] : cases) {
    EXPECT_EQ(SharedRecord::make(user_id, kToken).has_value(), valid) << user_id;
  }
}

TEST(SharedRecord, RefreshTokenRules) {
  // Lengths from 16 to 4096 pass, with both edges tested from either side. The tokens with a bad
  // character are at least 17 bytes long, so it is the character, not the length, that fails them.
  const std::pair<std::string, bool> cases[] = {
      {std::string(16, 'x'), true},        {std::string(4096, 'x'), true},
      {std::string(15, 'x'), false},       {std::string(4097, 'x'), false},
      {"abcdefghijklmn~/=+.", true},       {"AZaz09-_aaaaaaaa", true},
      {"abcdefghijklmnop ", false},        {"abcdefghijklmnop%", false},
      {"abcdefghijklmnop:", false},        {"abcdefghijklmnop\"", false},
      {"abcdefghijklmnop\xC3\xA9", false},
  };
  for (const auto& [token, valid] : cases) {
    EXPECT_EQ(SharedRecord::make("u1", token).has_value(), valid) << token;
  }
  // is_token_text judges the characters alone: the empty text passes here although make would
  // refuse it as too short.
  EXPECT_TRUE(is_token_text(""));
  EXPECT_FALSE(is_token_text("a\n"));
}

TEST(SharedRecord, MakeStampsTheTime) {
  // Reading the clock before and after brackets the stamp without assuming how long make takes.
  const std::int64_t before = now_ms();
  const auto record = SharedRecord::make("u1", kToken);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->v, 1);
  EXPECT_EQ(record->user_id, "u1");
  EXPECT_EQ(record->refresh_token, kToken);
  EXPECT_GE(record->updated_at, before);
  EXPECT_LE(record->updated_at, now_ms());
}

TEST(SharedRecord, WritesTheSharedJsonForm) {
  SharedRecord record{1, "user_7", kToken, 0};
  // Compared as text, so member order and the absence of spaces are part of the contract.
  EXPECT_EQ(record.to_json(),
            R"({"v":1,"user_id":"user_7","refresh_token":"rt-Xq7SecretQx-0001","updated_at":0})");
  record.updated_at = -12;
  EXPECT_EQ(record.to_json(),
            R"({"v":1,"user_id":"user_7","refresh_token":"rt-Xq7SecretQx-0001","updated_at":-12})");
  // This value needs more than 32 bits, so the round trip would expose a narrowed integer.
  record.updated_at = 1700000000123;
  EXPECT_EQ(parse_shared_record(record.to_json())->updated_at, 1700000000123);
}

// Member order, surrounding white space, unknown members and escaped key names are tolerated. A
// missing, repeated or wrongly typed known member is not, nor is anything but white space after
// the object.
TEST(SharedRecord, ReadsTheJsonFormStrictly) {
  struct Case {
    std::string json;
    bool readable;
  };
  const std::string t = kToken;
  const std::string valid =
      R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})";
  // Built by count, because a string made from the literal "\0" would end at the NUL and be empty.
  const std::string nul(1, '\0');
  // The version must be the integer 1. 257 is there because its low byte is 1, so narrowing to 8
  // bits before comparing would accept it. For updated_at, 9223372036854775808 is one past the
  // largest 64-bit value and fails, while -9223372036854775808 is the smallest and passes.
  // Repeating "v" fails even with equal values, yet the repeated "v" nested inside the unknown "x"
  // does no harm.
  const Case cases[] = {
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", true},
      {R"({"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5,"v":1,"extra":true})",
       true},
      {R"( {"v":1,"user_id":"u1","refresh_token":")" + t +
           R"(","updated_at":-5} )"
           "\n",
       true},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5,"x":{"v":2,"v":[]}})",
       true},
      {R"({"\u0076":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", true},
      {R"({"v":2,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":1.0,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":"1","user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":257,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":-1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"("})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5.5})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":1e3})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":null})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":"5"})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":9223372036854775808})",
       false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":-9223372036854775808})",
       true},
      {R"({"v":1,"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":1,"user_id":"u1","user_id":"u2","refresh_token":")" + t + R"(","updated_at":5})",
       false},
      {R"({"v":1,"user_id":["u1"],"refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":1,"user_id":{"id":"u1"},"refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":1,"user_id":"u.1","refresh_token":")" + t + R"(","updated_at":5})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":"short","updated_at":5})", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5} x)", false},
      {R"({"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5}{})", false},
      {R"([{"v":1,"user_id":"u1","refresh_token":")" + t + R"(","updated_at":5}])", false},
      {"{}\n", false},
      {"", false},
      {"null", false},
      {"1", false},
      {"{\"v\":1", false},
      // Neither a byte-order mark nor a NUL byte is JSON, wherever it stands.
      {"\xEF\xBB\xBF" + valid, false},
      {valid + nul, false},
      {valid + nul + "garbage", false},
      {valid + " " + nul + " ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_shared_record(c.json).has_value(), c.readable) << c.json;

  // Case 1 puts user_id first and carries an extra member, so this also shows that fields are
  // matched by name, not position.
  const auto record = parse_shared_record(cases[1].json);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->user_id, "u1");
  EXPECT_EQ(record->refresh_token, t);
  EXPECT_EQ(record->updated_at, 5);
}

}  // namespace
}  // namespace tamvo::signin
