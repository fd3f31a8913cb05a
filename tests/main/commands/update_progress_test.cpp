#include "update_progress.h"

#include <gtest/gtest.h>

#include <limits>

namespace tamvo::commands {
namespace {

TEST(UpdateProgress, Percent) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  const struct {
    std::uint64_t received, total;
    std::int32_t percent;
  } cases[] = {
      {0, 0, -1},     {500, 0, -1},    {1, 200, 1},      {199, 200, 100}, {300, 200, 100},
      {0, 200, 0},    {200, 200, 100}, {1, 3, 33},       {2, 3, 67},      {197, 200, 99},
      {kMax, 1, 100}, {1, kMax, 0},    {1024, 4096, 25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update_percent(c.received, c.total), c.percent) << c.received << "/" << c.total;
  }
}

TEST(UpdateProgress, CompactJsonInKeyOrder) {
  EXPECT_EQ(update_progress_json({1024, 4096, 25}),
            R"({"received":1024,"total":4096,"percent":25})");
  EXPECT_EQ(update_progress_json({7, 0, -1}), R"({"received":7,"total":0,"percent":-1})");
  EXPECT_EQ(update_progress_json({18446744073709551615u, 18446744073709551615u, 100}),
            R"({"received":18446744073709551615,"total":18446744073709551615,"percent":100})");
}

}  // namespace
}  // namespace tamvo::commands
