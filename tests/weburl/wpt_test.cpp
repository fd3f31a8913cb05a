// Conformance with the Web Platform Tests URL cases (urltestdata.json) and host cases
// (toascii.json), kept in data/.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "shell/json_reader.h"
#include "weburl/url.h"

namespace {

// Where the current standard accepts what WebKit refuses, or reads a host otherwise, weburl
// keeps WebKit's answer: the program must not give rights to an address its engine will not
// load, nor read a host apart from it. Listed by exact input; weburl_webkit_e2e shows WebKit
// answering each the same way. ICU converts every domain, ASCII or not, as in WebKit; the
// standard now keeps an ASCII domain that UTS #46 refuses.
constexpr char kInvalidAce[] = "ASCII \"xn--\" label that ToASCII refuses as no valid A-label";
constexpr char kBadPunycode[] = "ASCII \"xn--\" label of ill-formed Punycode: ToASCII refuses it";
// This system's ICU 72 has the UTS #46 data of Unicode 15.0, WebKit uses the same.
constexpr char kUnicode16[] = "mapped or ignored since Unicode 16; disallowed in ICU 72";

const std::map<std::string, std::string> kUrlKnown = {
    {"http://a.b.c.xn--pokxncvks", kInvalidAce},
    {"http://a.b.c.XN--pokxncvks", kInvalidAce},
    {"http://a.b.c.Xn--pokxncvks", kInvalidAce},
    {"http://10.0.0.xn--pokxncvks", kInvalidAce},
    {"http://10.0.0.XN--pokxncvks", kInvalidAce},
    {"http://10.0.0.xN--pokxncvks", kInvalidAce},
    {"file://xn--/p", kInvalidAce},
    {"https://xn--/", kInvalidAce},
};

const std::map<std::string, std::string> kToAsciiKnown = {
    {"xn--a", kInvalidAce},
    {"xn--a.xn--zca", kInvalidAce},
    {"xn--zn7c.com", "ASCII \"xn--\" label that decodes to U+FFFD, which ToASCII disallows"},
    {"xn--ls8h=", kBadPunycode},
    {"xn--0.com", kBadPunycode},
    {"xn--1ug.example", "ASCII \"xn--\" label that decodes to U+200D alone: ToASCII's joiner rule"},
    {"xn--a-yoc", "ASCII \"xn--\" label that decodes to Arabic and Latin: ToASCII's bidi rule"},
    {"look\u180Eout.net", kUnicode16},
    {"look\u206Bout.net", kUnicode16},
    {"\u04C0.com", kUnicode16},
    {"\U0002F868.com", kUnicode16},
    {"\u2183.com", kUnicode16},
    {"\u1E9E.com", "U+1E9E maps to \"\u00DF\" since Unicode 15.1; to \"ss\" in ICU 72"},
    {"\u1E9E.foo.com", "U+1E9E maps to \"\u00DF\" since Unicode 15.1; to \"ss\" in ICU 72"},
};

nlohmann::json read_fixture(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot read ") + path);
  std::stringstream raw;
  raw << file.rdbuf();
  // The data holds lone UTF-16 surrogates as \u escapes, which a strict JSON reader refuses;
  // they are read as U+FFFD, as a browser reads them.
  return nlohmann::json::parse(shell::replace_lone_surrogates(raw.str()));
}

// Runs check (the problem with a case, or "") on every case of a fixture; a case listed in
// known must fail and every other must pass. Prints the figures under title.
void check_every_case(const char* title, const char* path,
                      const std::map<std::string, std::string>& known,
                      const std::function<std::string(const nlohmann::json&)>& check) {
  int passed = 0, failed = 0, listed = 0;
  std::set<std::string> seen;
  for (const nlohmann::json& test : read_fixture(path)) {
    if (!test.is_object()) continue;  // comments
    const std::string input = test["input"].get<std::string>();
    const std::string problem = check(test);
    const auto reason = known.find(input);
    if (reason != known.end()) {
      seen.insert(input);
      ++listed;
      EXPECT_FALSE(problem.empty()) << "listed as known (" << reason->second
                                    << ") but passes: " << nlohmann::json(input).dump();
    } else if (problem.empty()) {
      ++passed;
    } else {
      ++failed;
      ADD_FAILURE() << "input " << nlohmann::json(input).dump() << ":" << problem;
    }
  }
  for (const auto& [input, reason] : known)
    EXPECT_TRUE(seen.count(input)) << "listed as known but not in the data: " << input;
  std::cout << title << ": " << passed << " passed, " << failed << " failed, " << listed << " known"
            << std::endl;
  EXPECT_GT(passed, 0);
}

std::string with_prefix(const char* prefix, std::optional<std::string_view> part) {
  if (!part || part->empty()) return "";
  return prefix + std::string(*part);
}

// Compares one success case field by field; returns the mismatches.
std::string compare(const weburl::Url& url, const nlohmann::json& expected) {
  const std::string port = url.port() ? std::to_string(*url.port()) : "";
  const std::string hostname(url.host().value_or(""));
  const std::map<std::string, std::string> actual = {
      {"href", url.href()},
      {"protocol", std::string(url.scheme()) + ":"},
      {"username", std::string(url.username())},
      {"password", std::string(url.password())},
      {"host", port.empty() ? hostname : hostname + ":" + port},
      {"hostname", hostname},
      {"port", port},
      {"pathname", std::string(url.path())},
      {"search", with_prefix("?", url.query())},
      {"hash", with_prefix("#", url.fragment())},
      {"origin", url.origin()},
  };
  std::string mismatches;
  for (const auto& [field, value] : actual) {
    if (!expected.contains(field)) continue;
    const std::string want = expected[field].get<std::string>();
    if (value != want) mismatches += " " + field + "=" + value + " (want " + want + ")";
  }
  return mismatches;
}

std::string check_url_case(const nlohmann::json& test) {
  std::optional<weburl::Url> base;
  if (!test["base"].is_null()) {
    auto parsed_base = weburl::parse(test["base"].get<std::string>());
    if (!parsed_base) return " base does not parse";
    base = std::move(*parsed_base);
  }
  const auto url = weburl::parse(test["input"].get<std::string>(), base ? &*base : nullptr);
  if (test.value("failure", false))
    return url ? " parsed as " + url->href() + " but must fail" : "";
  return url ? compare(*url, test) : " failed to parse";
}

// The host parser's domain-to-ASCII step, through a whole address as a page would give it.
std::string check_toascii_case(const nlohmann::json& test) {
  const auto url = weburl::parse("https://" + test["input"].get<std::string>() + "/x");
  const std::string host(url ? url->host().value_or("") : "");
  if (test["output"].is_null()) return url ? " host " + host + " but must fail" : "";
  const std::string want = test["output"].get<std::string>();
  if (!url) return " failed to parse (want " + want + ")";
  return host == want ? "" : " host " + host + " (want " + want + ")";
}

TEST(WebUrlWpt, EveryCaseOfUrlTestData) {
  check_every_case("weburl WPT", WEBURL_WPT_DATA, kUrlKnown, check_url_case);
}

TEST(WebUrlWpt, EveryHostOfToAscii) {
  check_every_case("weburl WPT toascii", WEBURL_TOASCII_DATA, kToAsciiKnown, check_toascii_case);
}

}  // namespace
