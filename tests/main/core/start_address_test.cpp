#include "start_address.h"

#include <gtest/gtest.h>
#include <tamvo_settings.h>

namespace tamvo::core {
namespace {

const std::string panel(PANEL_URL);
const std::string host(PLATFORM_HOST);

struct Case {
  std::string argument;
  bool accepted;
};

TEST(ChooseStartAddress, AcceptsOnlyHttpsOnThePanelHostExactlyAsTyped) {
  std::string upper_host = host;
  for (char& c : upper_host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Case cases[] = {
      {panel, true},
      {"https://" + host + "/app/other?x=1#frag", true},
      {"HTTPS://" + upper_host + "/App/Brevanta", true},
      {"https://" + host + ":8443/app/brevanta", true},
      {"https://user:pw@" + host + "/", true},
      {"https://" + host, true},
      {"  https://" + host + "/app/brevanta\t", true},  // the parser strips blanks; kept as typed
      {"https://" + host + "./", false},                // trailing dot: another host string
      {"http://" + host + "/app/brevanta", false},
      {"wss://" + host + "/", false},
      {"https://evil.example/app/brevanta", false},
      {"https://" + host + ".evil.example/", false},
      {"https://evil.example/?" + host, false},
      {"file:///app/brevanta", false},
      {"/app/brevanta", false},
      {"brevanta", false},
      {"--tamvo-signout", false},
      {"--tamvo-signin-state=1", false},
      {"", false},
      {"https://" + host + "/\xff", false},  // not UTF-8 text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_start_address(std::string_view(c.argument)), c.accepted ? c.argument : panel)
        << c.argument;
  }
}

TEST(ChooseStartAddress, LooksOnlyAtTheFirstArgument) {
  const std::string other = "https://" + host + "/app/other";
  const char* none[] = {"tamvo-brevanta"};
  EXPECT_EQ(choose_start_address(1, none), panel);
  const char* second[] = {"tamvo-brevanta", "--verbose", other.c_str()};
  EXPECT_EQ(choose_start_address(3, second), panel);
  const char* first[] = {"tamvo-brevanta", other.c_str(), "https://evil.example/"};
  EXPECT_EQ(choose_start_address(3, first), other);
}

}  // namespace
}  // namespace tamvo::core
