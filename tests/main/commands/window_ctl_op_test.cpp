#include "window_ctl_op.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace tamvo::commands {
namespace {

using Size = std::pair<double, double>;
const std::optional<double> none;

TEST(WindowCtl, OpNamesMatchExactly) {
  const struct {
    std::string_view name;
    std::optional<WindowOp> op;
  } cases[] = {
      {"size", WindowOp::Size},
      {"close", WindowOp::Close},
      {"front", WindowOp::Front},
      {"framed", WindowOp::Framed},
      {"frameless", WindowOp::Frameless},
      {"maximize", WindowOp::Maximize},
      {"fullscreen", WindowOp::Fullscreen},
      {"", std::nullopt},
      {"Size", std::nullopt},
      {"SIZE", std::nullopt},
      {"size ", std::nullopt},
      {" close", std::nullopt},
      {"maximise", std::nullopt},
      {"frame", std::nullopt},
      {"fullscreenx", std::nullopt},
      {std::string_view("size\0", 5), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_window_op(c.name), c.op) << c.name;
}

TEST(WindowCtl, SizeDefaultsAndRanges) {
  EXPECT_EQ(window_ctl_size(none, none), Size(1280, 800));
  EXPECT_EQ(window_ctl_size(100.0, 100.0), Size(320, 240));
  EXPECT_EQ(window_ctl_size(10000.0, 9000.0), Size(7680, 4320));
  EXPECT_EQ(window_ctl_size(320.0, 4320.0), Size(320, 4320));
  EXPECT_EQ(window_ctl_size(640.5, 480.25), Size(640.5, 480.25));
  EXPECT_EQ(window_ctl_size(-5.0, none), Size(320, 800));
  EXPECT_EQ(window_ctl_size(none, 300.0), Size(1280, 300));
}

}  // namespace
}  // namespace tamvo::commands
