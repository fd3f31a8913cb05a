#include "base64_decode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "test_support.h"

namespace tamvo::commands {
namespace {

std::optional<std::string> decode(std::string_view input) {
  const auto bytes = decode_base64(input);
  if (!bytes) return std::nullopt;
  EXPECT_EQ(bytes->capacity(), 3 * (input.size() / 4) + 3);
  EXPECT_LE(bytes->size(), bytes->capacity());
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

TEST(Base64Decode, LenientRules) {
  const struct {
    std::string_view input;
    std::optional<std::string> expected;
  } cases[] = {
      {"QUJD", "ABC"},
      {"QUJD\nRA==", "ABCD"},
      {"QUI", "AB"},
      {"QQ==", "A"},
      {"QQ==junk!-_\xff", "A"},
      {"QQ=", "A"},
      {"=QUJD", ""},
      {"", ""},
      {"Q", ""},      // six bits make no byte
      {"QUJ", "AB"},  // the dropped bits are not checked
      {"Q U\tJ\rD\n", "ABC"},
      {"  \n", ""},
      {"////", "\xff\xff\xff"},
      {"++++", "\xfb\xef\xbe"},
      {"QUJDRA", "ABCD"},  // no padding needed
      {"QUJD-", std::nullopt},
      {"QUJD_", std::nullopt},
      {"QU\vJD", std::nullopt},
      {"QU\fJD", std::nullopt},
      {"QUJD\x80", std::nullopt},
      {std::string_view("QU\0JD", 5), std::nullopt},
      {"QUJDQUJD QUJDQUJD.", std::nullopt},  // invalid byte after the fast path
      {"QUJDQUJDQUJDQUJD=-", "ABCABCABCABC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(c.input), c.expected) << "input \"" << c.input << "\"";
  }
}

TEST(Base64Decode, EveryInvalidByteFails) {
  const std::string valid =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/\t\n\r =";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool ok = valid.find(c) != std::string::npos;
    // At the front, in the slow path, and in the middle of a long run (fast path).
    for (const std::string& input :
         {std::string(1, c) + "QUJD", "QUJDQUJDQUJD" + std::string(1, c) + "QUJDQUJDQUJD"}) {
      EXPECT_EQ(decode(input).has_value(), ok) << "byte " << b;
    }
  }
}

// Long inputs with white space at arbitrary places exercise the switch between the
// eight-at-a-time path and the byte path at every bit alignment.
TEST(Base64Decode, MatchesAReferenceEncoderOnRandomData) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 700, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    std::string text = testing::base64_encode(bytes);
    for (int k = static_cast<int>(random() % 12); k > 0; --k) {
      text.insert(random() % (text.size() + 1), 1, " \t\r\n"[random() % 4]);
    }
    ASSERT_EQ(decode(text), bytes) << text;
  }
}

}  // namespace
}  // namespace tamvo::commands
