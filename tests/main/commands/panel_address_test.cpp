#include "panel_address.h"

#include <gtest/gtest.h>

namespace tamvo::commands {
namespace {

TEST(PanelAddress, OwnPageIsTheMainWindowOnHttpsPanelHost) {
  const struct {
    std::optional<std::string_view> address;
    std::string_view label;
    bool own;
  } cases[] = {
      {"https://app.tamvo.example/app/brevanta?standalone=1&sv=1.0.0.8", "main", true},
      {"https://app.tamvo.example:8443/other?x#y", "main", true},
      {"https://user:pw@APP.tamvo.example/", "main", true},
      {"http://app.tamvo.example/app/brevanta", "main", false},
      {"https://evil.example/app/brevanta", "main", false},
      {"https://app.tamvo.example.evil.example/", "main", false},
      {"https://app.tamvo.example/", "tamvo-battle-1", false},
      {"https://app.tamvo.example/", "Main", false},
      {"about:blank", "main", false},
      {"not an address", "main", false},
      {std::nullopt, "main", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_own_page_address(c.address, c.label), c.own)
        << c.address.value_or("(none)") << " in " << c.label;
  }
}

TEST(PanelAddress, CheckAcceptsOnlyHttpsOnThePanelHost) {
  using E = PanelAddressError;
  const struct {
    std::string_view url;
    std::variant<std::string, PanelAddressError> expected;
  } cases[] = {
      {"https://app.tamvo.example/app/x", std::string("https://app.tamvo.example/app/x")},
      {"HTTPS://APP.TAMVO.EXAMPLE/App?Q#F", std::string("https://app.tamvo.example/App?Q#F")},
      {"https://u:p@app.tamvo.example:444/a/../b",
       std::string("https://u:p@app.tamvo.example:444/b")},
      {"https://app.tamvo.example:443", std::string("https://app.tamvo.example/")},
      {"http://app.tamvo.example/", E::ForeignHost},
      {"wss://app.tamvo.example/", E::ForeignHost},
      {"https://evil.example/", E::ForeignHost},
      {"https://app.tamvo.example.evil.example/", E::ForeignHost},
      {"https://evil.example\\@app.tamvo.example/", E::ForeignHost},
      {"/app/brevanta", E::BadAddress},
      {"", E::BadAddress},
      {"https://", E::BadAddress},
  };
  for (const auto& c : cases) EXPECT_EQ(check_panel_address(c.url), c.expected) << c.url;
}

TEST(PanelAddress, HostOfAnAddress) {
  EXPECT_EQ(address_host("https://App.Tamvo.Example:8080/x"), "app.tamvo.example");
  EXPECT_EQ(address_host("http://[::1]/"), "[::1]");
  EXPECT_EQ(address_host("about:blank"), std::nullopt);
  EXPECT_EQ(address_host("garbage"), std::nullopt);
}

}  // namespace
}  // namespace tamvo::commands
