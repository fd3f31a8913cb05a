#include "weburl/url_pattern.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  const char* pattern;
  const char* address;
  bool matches;
};

class UrlPatternMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(UrlPatternMatch, MatchesSchemeAndHostOnly) {
  const MatchCase& c = GetParam();
  std::string error;
  const auto pattern = weburl::UrlPattern::compile(c.pattern, &error);
  ASSERT_TRUE(pattern) << c.pattern << ": " << error;
  const auto url = weburl::parse(c.address);
  ASSERT_TRUE(url) << c.address;
  EXPECT_EQ(pattern->matches(*url), c.matches) << c.pattern << " vs " << c.address;
}

constexpr const char* kPanel = "https://app.tamvo.example";
constexpr const char* kSibling = "https://pelk.example";
constexpr const char* kMakerSubdomains = "https://*.tamvo.example";

INSTANTIATE_TEST_SUITE_P(
    PanelHost, UrlPatternMatch,
    testing::Values(
        MatchCase{kPanel, "https://app.tamvo.example", true},
        MatchCase{kPanel, "https://app.tamvo.example/app/brevanta?standalone=1&sv=1.0.0.8", true},
        MatchCase{kPanel, "https://app.tamvo.example/a/b/c?x=1&y#frag", true},
        MatchCase{kPanel, "https://app.tamvo.example:8443/", true},
        MatchCase{kPanel, "https://app.tamvo.example:443/", true},
        MatchCase{kPanel, "https://user:secret@app.tamvo.example/", true},
        MatchCase{kPanel, "https://APP.Tamvo.EXAMPLE/", true},
        MatchCase{kPanel, "https://app%2Etamvo.example/", true},
        MatchCase{kPanel, "https://app.tamvo.example\\@evil.example/", true},
        MatchCase{kPanel, "http://app.tamvo.example/", false},
        MatchCase{kPanel, "http://app.tamvo.example:443/", false},
        MatchCase{kPanel, "wss://app.tamvo.example/", false},
        MatchCase{kPanel, "file://app.tamvo.example/", false},
        MatchCase{kPanel, "https://app.tamvo.example.evil.example/", false},
        MatchCase{kPanel, "https://app.tamvo.example@evil.example/", false},
        MatchCase{kPanel, "https://evil.example/?https://app.tamvo.example", false},
        MatchCase{kPanel, "https://evil.example#@app.tamvo.example", false},
        MatchCase{kPanel, "https://xapp.tamvo.example/", false},
        MatchCase{kPanel, "https://tamvo.example/", false},
        MatchCase{kPanel, "https://a.app.tamvo.example/", false},
        MatchCase{kPanel, "https://app.tamvo.example./", false}));

INSTANTIATE_TEST_SUITE_P(SiblingHost, UrlPatternMatch,
                         testing::Values(MatchCase{kSibling, "https://pelk.example/", true},
                                         MatchCase{kSibling, "https://pelk.example:1/x?y#z", true},
                                         MatchCase{kSibling, "https://www.pelk.example/", false},
                                         MatchCase{kSibling, "http://pelk.example/", false}));

INSTANTIATE_TEST_SUITE_P(
    MakerSubdomains, UrlPatternMatch,
    testing::Values(MatchCase{kMakerSubdomains, "https://a.tamvo.example/", true},
                    MatchCase{kMakerSubdomains, "https://app.tamvo.example/x", true},
                    MatchCase{kMakerSubdomains, "https://a.b.tamvo.example/", true},
                    MatchCase{kMakerSubdomains, "https://x.y.z.tamvo.example:9/p?q#f", true},
                    MatchCase{kMakerSubdomains, "https://tamvo.example/", false},
                    MatchCase{kMakerSubdomains, "https://TAMVO.example/", false},
                    MatchCase{kMakerSubdomains, "https://evil-tamvo.example/", false},
                    MatchCase{kMakerSubdomains, "https://atamvo.example/", false},
                    MatchCase{kMakerSubdomains, "https://a.tamvo.example.evil.example/", false},
                    MatchCase{kMakerSubdomains, "https://a.tamvo.examplex/", false},
                    MatchCase{kMakerSubdomains, "http://a.tamvo.example/", false},
                    MatchCase{kMakerSubdomains, "ws://a.tamvo.example/", false}));

TEST(UrlPattern, OptionalEmptyPartsAreWildcards) {
  const auto url = weburl::parse("https://app.tamvo.example:1234/deep/path?q=1#f");
  ASSERT_TRUE(url);
  for (const char* text :
       {"https://app.tamvo.example/", "https://app.tamvo.example?", "https://app.tamvo.example/?#",
        "https://app.tamvo.example#", "HTTPS://App.Tamvo.Example"}) {
    std::string error;
    const auto pattern = weburl::UrlPattern::compile(text, &error);
    ASSERT_TRUE(pattern) << text << ": " << error;
    EXPECT_TRUE(pattern->matches(*url)) << text;
    EXPECT_EQ(pattern->text(), text);
  }
}

TEST(UrlPattern, RefusesFormsItDoesNotSupport) {
  struct Refused {
    const char* text;
    const char* error;
  };
  for (const Refused& c : {
           Refused{"", "url pattern needs a scheme and a host, as in \"https://host\""},
           Refused{"app.tamvo.example",
                   "url pattern needs a scheme and a host, as in \"https://host\""},
           Refused{"http{s}?://app.tamvo.example",
                   "url pattern scheme must be a plain scheme name"},
           Refused{"*://app.tamvo.example", "url pattern scheme must be a plain scheme name"},
           Refused{"https://", "url pattern needs a host"},
           Refused{"https:///x", "url pattern needs a host"},
           Refused{"https://app.tamvo.example:443", "url pattern with a port is not supported"},
           Refused{"https://app.tamvo.example:*", "url pattern with a port is not supported"},
           Refused{"https://u:p@app.tamvo.example",
                   "url pattern with a user name or password is not supported"},
           Refused{"https://:name.tamvo.example", "url pattern with a port is not supported"},
           Refused{"https://(a|b).tamvo.example",
                   "url pattern host may hold only letters, digits, '-', '.' and '*'"},
           Refused{"https://[::1]",
                   "url pattern host may hold only letters, digits, '-', '.' and '*'"},
           Refused{"https://app.tamvo.example/app", "url pattern with a path is not supported"},
           Refused{"https://app.tamvo.example/*", "url pattern with a path is not supported"},
           Refused{"https://app.tamvo.example?x=1", "url pattern with a query is not supported"},
           Refused{"https://app.tamvo.example#top", "url pattern with a fragment is not supported"},
       }) {
    std::string error;
    EXPECT_FALSE(weburl::UrlPattern::compile(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  EXPECT_FALSE(weburl::UrlPattern::compile("nope", nullptr));
}

}  // namespace
