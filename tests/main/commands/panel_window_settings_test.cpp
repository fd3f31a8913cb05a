#include "panel_window_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace tamvo::commands {
namespace {

using Size = std::pair<double, double>;
const std::optional<double> none;

TEST(PanelWindow, SizeDefaultsAndRanges) {
  EXPECT_EQ(panel_window_size(none, none), Size(1280, 800));
  EXPECT_EQ(panel_window_size(100.0, 100.0), Size(480, 360));
  EXPECT_EQ(panel_window_size(9000.0, 5000.0), Size(7680, 4320));
  EXPECT_EQ(panel_window_size(479.5, 360.5), Size(480, 360.5));
  EXPECT_EQ(panel_window_size(none, 2000.0), Size(1280, 2000));
}

TEST(PanelWindow, LabelFilter) {
  const std::string sixty(60, 'x');
  const struct {
    std::optional<std::string> label;
    std::string expected;
  } cases[] = {
      {std::nullopt, "tamvo-game"},
      {"", "tamvo-game"},
      {" .!@#\u062a\u0627", "tamvo-game"},
      {"tamvo-battle-1", "tamvo-battle-1"},
      {"my game: n\u00ba 2!", "mygamen2"},
      {"private_\u00c4rger-7", "private_rger-7"},
      {sixty, std::string(48, 'x')},
      {"a b" + std::string(50, 'c'), "ab" + std::string(46, 'c')},
      {"main", "main"},
      {"Tamvo-Battle-X", "Tamvo-Battle-X"},
      {"tamvo-battle-*", "tamvo-battle-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panel_window_label(c.label), c.expected) << c.label.value_or("(none)");
  }
}

TEST(PanelWindow, Title) {
  EXPECT_EQ(default_window_title(std::nullopt), "تامفو");
  EXPECT_EQ(std::string(kDefaultWindowTitle).size(), 10u);
  EXPECT_EQ(default_window_title(std::string()), "");
  EXPECT_EQ(default_window_title(std::string("Game")), "Game");
}

}  // namespace
}  // namespace tamvo::commands
