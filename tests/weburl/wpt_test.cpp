// Conformance with the Web Platform Tests URL cases (urltestdata.json), read from the shared
// fixtures at run time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "json_reader.h"
#include "weburl/url.h"

namespace {

// Cases this parser does not pass, by input, with the reason. Kept empty.
const std::map<std::string, std::string> kKnownFailures = {};

std::string fixture_path() {
  if (const char* path = std::getenv("WEBURL_WPT_DATA")) return path;
  return WEBURL_WPT_DATA;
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

TEST(WebUrlWpt, EveryCaseOfTheFixture) {
  std::ifstream file(fixture_path(), std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << fixture_path();
  std::stringstream raw;
  raw << file.rdbuf();
  // The fixture holds lone UTF-16 surrogates as \u escapes, which a strict JSON reader refuses;
  // they are read as U+FFFD, as a browser reads them.
  const nlohmann::json cases =
      nlohmann::json::parse(shell::detail::replace_lone_surrogates(raw.str()));

  int passed = 0, failed = 0, known = 0;
  for (const nlohmann::json& test : cases) {
    if (!test.is_object()) continue;  // comments
    const std::string input = test["input"].get<std::string>();
    std::optional<weburl::Url> base;
    bool base_ok = true;
    if (!test["base"].is_null()) {
      base = weburl::parse(test["base"].get<std::string>());
      base_ok = base.has_value();
    }
    std::optional<weburl::Url> url;
    if (base_ok) url = weburl::parse(input, base ? &*base : nullptr);

    std::string problem;
    if (test.value("failure", false)) {
      if (url) problem = " parsed as " + url->href() + " but must fail";
    } else if (!url) {
      problem = " failed to parse";
    } else {
      problem = compare(*url, test);
    }
    const bool listed = kKnownFailures.count(input) > 0;
    if (problem.empty()) {
      ++passed;
      EXPECT_FALSE(listed) << "listed as a known failure but passes: " << input;
    } else {
      ++failed;
      if (listed) {
        ++known;
      } else {
        ADD_FAILURE() << "input " << nlohmann::json(input).dump() << " base " << test["base"].dump()
                      << ":" << problem;
      }
    }
  }
  std::cout << "weburl WPT: " << passed << " passed, " << failed << " failed" << std::endl;
  EXPECT_EQ(failed, known);
  EXPECT_GT(passed, 0);
}

}  // namespace
