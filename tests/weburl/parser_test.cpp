#include <gtest/gtest.h>

#include "weburl/url.h"

namespace {

using weburl::parse;

TEST(WebUrl, NullHostIsToldApartFromEmptyHost) {
  EXPECT_EQ(parse("mailto:a@b.example")->host(), std::nullopt);
  EXPECT_EQ(parse("sc:/path")->host(), std::nullopt);
  EXPECT_EQ(parse("file:///etc/hosts")->host(), "");
  EXPECT_EQ(parse("file://localhost/etc/hosts")->host(), "");
  EXPECT_EQ(parse("sc://")->host(), "");
  EXPECT_EQ(parse("http://[0:0::1]/")->host(), "[::1]");
}

TEST(WebUrl, ComponentsAndOrigin) {
  const auto url = parse("HTTPS://us%65r:p%40ss@App.Tamvo.Example:8443/a/./b/../c?q=1#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://us%65r:p%40ss@app.tamvo.example:8443/a/c?q=1#frag");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "us%65r");
  EXPECT_EQ(url->password(), "p%40ss");
  EXPECT_EQ(url->host(), "app.tamvo.example");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/a/c");
  EXPECT_EQ(url->query(), "q=1");
  EXPECT_EQ(url->fragment(), "frag");
  EXPECT_EQ(url->origin(), "https://app.tamvo.example:8443");
  EXPECT_TRUE(url->is_special());
  EXPECT_FALSE(url->has_opaque_path());

  const auto bare = parse("https://app.tamvo.example:443");
  EXPECT_EQ(bare->port(), std::nullopt);
  EXPECT_EQ(bare->query(), std::nullopt);
  EXPECT_EQ(bare->fragment(), std::nullopt);
  EXPECT_EQ(parse("https://h/?#")->query(), "");
  EXPECT_EQ(parse("https://h/?#")->fragment(), "");

  const auto opaque = parse("data:text/plain,hi");
  EXPECT_TRUE(opaque->has_opaque_path());
  EXPECT_EQ(opaque->path(), "text/plain,hi");
  EXPECT_EQ(opaque->origin(), "null");
  EXPECT_EQ(parse("file:///x")->origin(), "null");
  EXPECT_EQ(parse("blob:https://app.tamvo.example/uuid")->origin(), "https://app.tamvo.example");
  EXPECT_EQ(parse("blob:file:///x")->origin(), "null");
}

TEST(WebUrl, CopiesOwnTheirText) {
  std::optional<weburl::Url> copy;
  {
    const auto url = parse("https://app.tamvo.example/long/enough/to/leave/the/small/buffer");
    copy = *url;
  }
  EXPECT_EQ(copy->host(), "app.tamvo.example");
  EXPECT_EQ(copy->path(), "/long/enough/to/leave/the/small/buffer");
}

TEST(WebUrl, ReadsAHostAsABrowserDoes) {
  // Addresses crafted to look like one host while loading another.
  struct Case {
    const char* input;
    const char* host;
  };
  for (const Case& c : {
           Case{"https://app.tamvo.example\\@evil.example/", "app.tamvo.example"},
           Case{"https://app.tamvo.example%2F@evil.example/", "evil.example"},
           Case{"https://evil.example#@app.tamvo.example/", "evil.example"},
           Case{"https://evil.example?@app.tamvo.example/", "evil.example"},
           Case{"https://a@b@evil.example/", "evil.example"},
           Case{" \t https://app.tamvo.ex\tam\nple/ ", "app.tamvo.example"},
           Case{"https:app.tamvo.example", "app.tamvo.example"},
           Case{"https:\\\\\\app.tamvo.example", "app.tamvo.example"},
           Case{"https://app.tamvo%2Eexample/", "app.tamvo.example"},
           Case{"https://APP.TAMVO.EXAMPLE/", "app.tamvo.example"},
           Case{"https://app.tamvo.\xEF\xBD\x85xample/", "app.tamvo.example"},  // fullwidth e
           Case{"https://0x7f.1/", "127.0.0.1"},
           Case{"https://2130706433/", "127.0.0.1"},
           Case{"https://0177.0.0.01/", "127.0.0.1"},
           Case{"https://[::ffff:127.0.0.1]/", "[::ffff:7f00:1]"},
           Case{"https://m\xC3\xBCnchen.example/", "xn--mnchen-3ya.example"},
           Case{"https://\xE2\x98\x83.example/", "xn--n3h.example"},
           Case{"https://-x-.example/", "-x-.example"},
       }) {
    const auto url = parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->host(), c.host) << c.input;
  }
}

TEST(WebUrl, FailuresCarryAReason) {
  struct Case {
    const char* input;
    const char* error;
  };
  for (const Case& c : {
           Case{"", "relative address without a base"},
           Case{"/path", "relative address without a base"},
           Case{"https://", "host is missing"},
           Case{"https://user@/", "host is missing"},
           Case{"https://h:99999/", "port out of range"},
           Case{"https://h:8o/", "invalid port"},
           Case{"https://[::1/", "invalid IPv6 address"},
           Case{"https://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address"},
           Case{"https://1.2.3.256/", "invalid IPv4 address"},
           Case{"https://a b/", "forbidden domain code point"},
           Case{"https://a%25b/", "forbidden domain code point"},
           Case{"https://xn--a.example/", "invalid domain"},
           Case{"https://a\xE2\x80\x8C"
                "b.example/",
                "invalid domain"},  // joiner out of context
           Case{"https://a%FFb/", "invalid domain"},
           Case{"sc://a b/", "forbidden host code point"},
       }) {
    const auto url = parse(c.input);
    ASSERT_FALSE(url) << c.input;
    EXPECT_EQ(url.error(), c.error) << c.input;
  }
  const auto opaque_base = parse("mailto:x");
  const auto relative = parse("y", &*opaque_base);
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "relative address against a base with an opaque path");
}

TEST(WebUrl, IllFormedUtf8ReadsAsReplacementCharacters) {
  // A browser decodes bytes as UTF-8 with U+FFFD for each ill-formed part before parsing.
  EXPECT_EQ(parse("https://h/\xFF\xC3")->path(), "/%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(parse("https://h/?\xED\xA0\x80")->query(), "%EF%BF%BD%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(parse("https://h/#\xF0\x9F\x98")->fragment(), "%EF%BF%BD");
  EXPECT_FALSE(parse("https://h\xFF/"));
}

TEST(WebUrl, RelativeAgainstBase) {
  const auto base = parse("https://u:p@app.tamvo.example:8443/app/brevanta?standalone=1#top");
  ASSERT_TRUE(base);
  struct Case {
    const char* input;
    const char* href;
  };
  for (const Case& c : {
           Case{"", "https://u:p@app.tamvo.example:8443/app/brevanta?standalone=1"},
           Case{"#x", "https://u:p@app.tamvo.example:8443/app/brevanta?standalone=1#x"},
           Case{"?y", "https://u:p@app.tamvo.example:8443/app/brevanta?y"},
           Case{"other", "https://u:p@app.tamvo.example:8443/app/other"},
           Case{"../../../x", "https://u:p@app.tamvo.example:8443/x"},
           Case{"/%2e%2E/x/%2e", "https://u:p@app.tamvo.example:8443/x/"},
           Case{"//pelk.example/a", "https://pelk.example/a"},
           Case{"\\\\pelk.example", "https://pelk.example/"},
           Case{"https:x", "https://u:p@app.tamvo.example:8443/app/x"},
           Case{"http:x", "http://x/"},
       }) {
    const auto url = parse(c.input, &*base);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input;
  }
}

TEST(WebUrl, FollowsTheStandardWhereNodeDiffers) {
  // Found by the differential test; node 20's URL gets these wrong, weburl follows the standard
  // (and WebKit, whose IDNA step is ICU's as here). A null href means the parse must fail.
  const auto data_base = parse("data:text/plain,x");
  struct Case {
    const char* input;
    const weburl::Url* base;
    const char* href;
  };
  for (const Case& c : {
           Case{"sc://host/a/..", nullptr, "sc://host/"}, Case{"sc:/a/%2e%2E", nullptr, "sc:/"},
           Case{"javascript://///.:65536/.", nullptr, "javascript://///.:65536/"},
           Case{"file:///H:x/../c|", nullptr, "file:///c:"},
           Case{"file:///U:x/../y", nullptr, "file:///y"}, Case{"/x#y", &*data_base, nullptr},
           Case{"https://a\xD7\x90.example/", nullptr, nullptr},  // bidi rule
           Case{"https://\xD9\x84\xE2\x80\x8C"
                "a\xD8\xA7/",
                nullptr, nullptr},                              // joiner rule
           Case{"https://xn--q4-.example/", nullptr, nullptr},  // punycode of ASCII alone
           Case{"https://xn---2pq/", nullptr, nullptr},         // ill-formed punycode
           Case{"ftp://v.xn--gze/", nullptr, nullptr},          // starts with a combining mark
       }) {
    const auto url = parse(c.input, c.base);
    if (c.href) {
      ASSERT_TRUE(url) << c.input;
      EXPECT_EQ(url->href(), c.href) << c.input;
    } else {
      EXPECT_FALSE(url) << c.input << " parsed as " << url->href();
    }
  }
}

}  // namespace
