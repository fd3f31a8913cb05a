/*
 * Checks the generated icon pixels directly, at compile time for their dimensions and at run time
 * for their alpha: clear corners, a mostly opaque face and colours not scaled by alpha.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "default_window_icon_rgba.h"

namespace {

constexpr int kWidth = tamvo::kDefaultWindowIconWidth;
constexpr int kHeight = tamvo::kDefaultWindowIconHeight;

// Expects x and y within the icon. Rows are stored one after another, so (31, 31) reads byte (31 *
// 32 + 31) * 4 + 3 = 4095.
unsigned char alpha_at(int x, int y) {
  return tamvo::kDefaultWindowIconRgba[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 3];
}

static_assert(kWidth == 32 && kHeight == 32);
static_assert(sizeof(tamvo::kDefaultWindowIconRgba) == 4096);

TEST(DefaultWindowIcon, CornersAreFullyTransparent) {
  EXPECT_EQ(alpha_at(0, 0), 0);
  EXPECT_EQ(alpha_at(kWidth - 1, 0), 0);
  EXPECT_EQ(alpha_at(0, kHeight - 1), 0);
  EXPECT_EQ(alpha_at(kWidth - 1, kHeight - 1), 0);
}

TEST(DefaultWindowIcon, FaceIsOpaqueAndFillsMostOfTheSquare) {
  int opaque = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      opaque += alpha_at(x, y) == 255 ? 1 : 0;
    }
  }
  EXPECT_EQ(alpha_at(kWidth / 2, kHeight / 2), 255);
  // Integer division makes the bound 682, so at least 683 of the 1024 pixels must be opaque.
  EXPECT_GT(opaque, kWidth * kHeight * 2 / 3);
}

// Premultiplied pixels never have a colour channel above their alpha; the
// anti-aliased rim of the face does when the alpha is straight.
TEST(DefaultWindowIcon, AlphaIsStraightNotPremultiplied) {
  bool channel_above_alpha = false;
  for (std::size_t i = 0; i < sizeof(tamvo::kDefaultWindowIconRgba); i += 4) {
    const unsigned char* px = &tamvo::kDefaultWindowIconRgba[i];
    // Only partial alpha can tell: at 255 no channel can be higher, and at 0 leftover colour would
    // count.
    if (px[3] > 0 && px[3] < 255 && (px[0] > px[3] || px[1] > px[3] || px[2] > px[3])) {
      channel_above_alpha = true;
    }
  }
  EXPECT_TRUE(channel_above_alpha);
}

}  // namespace
