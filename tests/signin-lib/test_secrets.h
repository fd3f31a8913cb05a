// Every token and ticket the sign-in tests use carries this mark, so that one scan of the
// tests' output shows that none of them was ever printed.
#pragma once

#include <string>
#include <string_view>

namespace signin_test {

inline constexpr std::string_view kSecretMark = "Xq7SecretQx";

// e.g. secret("rt", 1) == "rt-Xq7SecretQx-0001" (19 bytes of the token alphabet).
inline std::string secret(std::string_view kind, int number) {
  std::string digits = std::to_string(number);
  digits.insert(0, digits.size() < 4 ? 4 - digits.size() : 0, '0');
  return std::string(kind) + "-" + std::string(kSecretMark) + "-" + digits;
}

}  // namespace signin_test
