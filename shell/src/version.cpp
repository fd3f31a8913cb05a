// Semantic Versioning 2.0.0 versions.
#include <charconv>

#include "shell/context.h"

namespace shell {
namespace {

bool is_alnum_or_dash(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// An empty string is not a number, so it gives false although no character failed.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// A numeric identifier: digits, no leading zero unless it is "0", fits 64 bits.
bool read_number(std::string_view text, std::size_t& at, std::uint64_t& value) {
  // `at` is left on the first character after the digits, where parse expects the separator, even
  // when the number is refused.
  std::size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  std::string_view digits = text.substr(start, at - start);
  // "0" and "10" pass, "07" does not. The conversion below then refuses a value above
  // 18446744073709551615 instead of wrapping it.
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

// Dot-separated identifiers of [0-9A-Za-z-]; numeric pre-release identifiers have no leading zero.
bool valid_identifiers(std::string_view text, bool numeric_rule) {
  // Each round checks one part up to the next dot. For "rc.1" the parts are "rc" and "1"; "rc..1",
  // "rc." and an empty text each produce an empty part and are refused.
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.empty()) return false;
    for (char c : part)
      if (!is_alnum_or_dash(c)) return false;
    // Only parts made wholly of digits fall under this rule: "01" is refused, "0" and "01a" are
    // fine. Build metadata passes false and may contain "01".
    if (numeric_rule && all_digits(part) && part.size() > 1 && part[0] == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

// Reads the three numbers from the left, then splits what remains. "1.2.3-rc.1+b5" leaves
// "-rc.1+b5", which gives the pre-release "rc.1" and the build metadata "b5", both stored without
// their marks.
Result<Version> Version::parse(std::string_view text) {
  Version v;
  std::size_t at = 0;
  auto fail = [&](const char* what) {
    return Error{"invalid version `" + std::string(text) + "`: " + what};
  };
  if (!read_number(text, at, v.major)) return fail("bad major number");
  // The length test comes first so that the index is never past the end; the increment steps over
  // the dot.
  if (at >= text.size() || text[at++] != '.') return fail("expected '.' after the major number");
  if (!read_number(text, at, v.minor)) return fail("bad minor number");
  if (at >= text.size() || text[at++] != '.') return fail("expected '.' after the minor number");
  if (!read_number(text, at, v.patch)) return fail("bad patch number");
  std::string_view rest = text.substr(at);
  // The plus is looked for before the dash because build metadata may itself contain dashes:
  // "1.0.0+a-b" has no pre-release. Without a plus, `pre` is the whole rest.
  std::size_t plus = rest.find('+');
  std::string_view pre = rest.substr(0, plus);
  if (!pre.empty()) {
    if (pre[0] != '-') return fail("unexpected characters after the patch number");
    // A lone "-" leaves an empty identifier list, which is refused here, so an empty `pre_release`
    // in a parsed version means there was none. The same holds for a lone "+" below.
    if (!valid_identifiers(pre.substr(1), true)) return fail("bad pre-release");
    v.pre_release = pre.substr(1);
  }
  if (plus != std::string_view::npos) {
    if (!valid_identifiers(rest.substr(plus + 1), false)) return fail("bad build metadata");
    v.build_metadata = rest.substr(plus + 1);
  }
  return v;
}

// Writes back the text that parse accepted, since leading zeros in the numbers were refused there.
std::string Version::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build_metadata.empty()) text += "+" + build_metadata;
  return text;
}

}  // namespace shell
