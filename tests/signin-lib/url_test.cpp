/*
 * Checks the helpers that turn a page address into the hand-off URL, and the test for a Persian
 * locale. safe_next_path cuts an address down to a local path, percent_encode makes text fit for a
 * query, and handoff_url joins a ticket and such a path behind the platform origin. Each test runs
 * a table of inputs and prints the input on a mismatch.
 */
#include <gtest/gtest.h>

#include <string>

#include "tamvo_settings.h"
#include "url/handoff_url.h"
#include "url/locale_is_persian.h"
#include "url/safe_next_path.h"

namespace tamvo::signin {
namespace {

struct Case {
  std::string input;
  std::string expected;
};

TEST(SafeNextPath, KeepsPathQueryAndFragmentOnly) {
  const Case cases[] = {
      {"https://h/app/x?a=1", "/app/x?a=1"},
      {std::string(tamvo::PANEL_URL), "/app/brevanta?standalone=1&sv=1.0.0.8"},
      {"https://h", "/"},
      {"https://h?q=1", "/?q=1"},
      {"https://h#top", "/#top"},
      {"https://h//g/x", "/g/x"},
      {"x?y", "/?y"},
      {"app/x", "/x"},
      {"//a", "/a"},
      {"///a//b", "/a//b"},
      {"/a://b/c", "/c"},
      {"javascript:alert(1)", "/"},
      {"", "/"},
      {"   ", "/"},
      {"  /app  ", "/app"},
      {"\xE3\x80\x80/app\xC2\x85", "/app"},  // U+3000 and U+0085 are white space too
  };
  for (const auto& c : cases) EXPECT_EQ(safe_next_path(c.input), c.expected) << c.input;
}

TEST(SafeNextPath, RefusesPathsThatBrowsersReadAsAnotherHost) {
  // The URL parser turns "\" into "/" and drops tabs and line feeds, so each of these would
  // resolve to https://evil.example/ on the platform's own hand-off page.
  const Case cases[] = {
      {"https://h/\\evil.example/x", "/"}, {"https://h/\t/evil.example", "/"},
      {"https://h/\n/evil.example", "/"},  {"/\\\\evil.example", "/"},
      {"https://h/ok\\path", "/ok\\path"},  // a backslash later in the path stays harmless
  };
  for (const auto& c : cases) EXPECT_EQ(safe_next_path(c.input), c.expected) << c.input;
}

// Works byte by byte, so a two-byte UTF-8 letter becomes two escapes and even an invalid 0xFF is
// encoded. A space becomes %20, not a plus sign.
TEST(PercentEncode, EncodesEverythingButUnreservedBytes) {
  const Case cases[] = {
      {"/app/brevanta?standalone=1&sv=1.0.0.8",
       "%2Fapp%2Fbrevanta%3Fstandalone%3D1%26sv%3D1.0.0.8"},
      {"ab c/\xC3\xA9~", "ab%20c%2F%C3%A9~"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"", ""},
      {"+ \x7F\xFF", "%2B%20%7F%FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_encode(c.input), c.expected) << c.input;
}

TEST(HandoffUrl, JoinsTicketAndNextPath) {
  const std::string origin(tamvo::PLATFORM_ORIGIN);
  EXPECT_EQ(
      handoff_url("T1-_.~", "/app/brevanta?standalone=1&sv=1.0.0.8"),
      origin +
          "/api/sso/session?ticket=T1-_.~&next=%2Fapp%2Fbrevanta%3Fstandalone%3D1%26sv%3D1.0.0.8");
  EXPECT_EQ(handoff_url("", ""), origin + "/api/sso/session?ticket=&next=");
  // The ticket is encoded too; a raw plus sign could be read as a space in a query.
  EXPECT_EQ(handoff_url("a+b/c", "/"), origin + "/api/sso/session?ticket=a%2Bb%2Fc&next=%2F");
}

// The language ends at "_", "-", "." or "@" and is compared whole: "fas" matches, but "far" and
// "fars" do not.
TEST(LocaleIsPersian, ReadsTheLanguagePart) {
  const std::pair<std::string, bool> cases[] = {
      {"fa_IR.UTF-8", true}, {"FA", true},           {"fa-IR", true}, {"fa@latin", true},
      {"pes_IR", true},      {"prs_AF", true},       {"per", true},   {"fas", true},
      {"  fa_IR\n", true},   {"Fa.utf8", true},      {"far", false},  {"f", false},
      {"fars", false},       {"en_US.UTF-8", false}, {"C", false},    {"POSIX", false},
      {"ps_AF", false},      {"tg_TJ", false},       {"", false},     {"   ", false},
      {"_fa", false},        {"\xC3\xA9", false},
  };
  for (const auto& [locale, expected] : cases)
    EXPECT_EQ(locale_is_persian(locale), expected) << locale;
}

}  // namespace
}  // namespace tamvo::signin
