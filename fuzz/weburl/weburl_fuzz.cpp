// Parses arbitrary bytes as an address, alone and against bases, and checks that the result
// reads back the same: reparsing the href gives the href again, and the components put
// together give the href.

#include "base/glob.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "weburl/url.h"
#include "weburl/url_pattern.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string assemble(const weburl::Url& url) {
  std::string out(url.scheme());
  out += ':';
  if (const auto host = url.host()) {
    out += "//";
    out += url.username();
    if (!url.password().empty()) {
      out += ':';
      out += url.password();
    }
    if (!url.username().empty() || !url.password().empty()) out += '@';
    out += *host;
    if (url.port()) out += ':' + std::to_string(*url.port());
  } else if (!url.has_opaque_path() && url.path().substr(0, 2) == "//") {
    out += "/.";
  }
  out += url.path();
  if (const auto query = url.query()) out += '?' + std::string(*query);
  if (const auto fragment = url.fragment()) out += '#' + std::string(*fragment);
  return out;
}

void check_round_trip(const weburl::Url& url) {
  check(assemble(url) == url.href());
  const auto again = weburl::parse(url.href());
  check(again.ok());
  check(again->href() == url.href());
  check(again->origin() == url.origin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto url = weburl::parse(input)) {
    check_round_trip(*url);
  } else {
    check(!url.error().empty());
  }

  static const weburl::Url bases[] = {
      *weburl::parse("https://user:pw@app.tamvo.example:8443/app/brevanta?standalone=1#top"),
      *weburl::parse("file:///C:/dir/file"),
      *weburl::parse("sc://host/a/b"),
      *weburl::parse("sc:/a/b"),
      *weburl::parse("data:text/plain,x"),
  };
  for (const weburl::Url& base : bases) {
    if (const auto url = weburl::parse(input, &base)) check_round_trip(*url);
  }

  // The first line as a base for the rest.
  const std::size_t newline = input.find('\n');
  if (newline != std::string_view::npos) {
    if (const auto base = weburl::parse(input.substr(0, newline))) {
      if (const auto url = weburl::parse(input.substr(newline + 1), &*base)) check_round_trip(*url);
    }
  }

  // The matchers take the same text as patterns; window labels match through the same glob.
  if (const auto pattern = weburl::UrlPattern::compile(input, nullptr)) {
    pattern->matches(bases[0]);
  }
  base::glob_match(input.substr(0, 64), input);
  return 0;
}
