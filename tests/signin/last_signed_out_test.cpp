/*
 * Checks the process-wide time of the last sign-out. Raising it succeeds only for a newer marker,
 * and the return value tells the caller whether to act; storing overwrites it unconditionally.
 * Since the value is global, each test sets it first.
 */
#include "last_signed_out.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace tamvo::app_signin {
namespace {

TEST(LastSignedOutAt, RaisesOnlyForANewerMarker) {
  struct Case {
    std::int64_t stored, marker;
    bool acts;
    std::int64_t after;
  };
  const Case cases[] = {
      {0, 0, false, 0},
      {0, 1700000000000, true, 1700000000000},
      {1700000000000, 1700000000000, false, 1700000000000},  // equal
      {1700000000000, 1699999999999, false, 1700000000000},  // gone backwards
      {1700000000000, 0, false, 1700000000000},              // file removed
      {-50, 0, true, 0},                                     // a negative seed
      {INT64_MIN, INT64_MIN + 1, true, INT64_MIN + 1},
      {INT64_MAX - 1, INT64_MAX, true, INT64_MAX},
  };
  for (const auto& c : cases) {
    store_last_signed_out_at(c.stored);
    EXPECT_EQ(raise_last_signed_out_at(c.marker), c.acts) << c.stored << " -> " << c.marker;
    EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), c.after);
  }
}

TEST(LastSignedOutAt, StoringReplacesEvenWithASmallerValue) {
  store_last_signed_out_at(1700000000000);
  store_last_signed_out_at(-5);
  EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), -5);
}

// The watcher and a focus check that see the same new marker at once: exactly one acts.
TEST(LastSignedOutAt, SimultaneousChecksActOncePerMarker) {
  constexpr int kThreads = 8;
  constexpr std::int64_t kMarkers = 20000;
  store_last_signed_out_at(0);
  // Indexed by the marker itself, which starts at 1, so one extra slot is needed and slot 0 stays
  // unused.
  std::vector<std::atomic<int>> acted(kMarkers + 1);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      // Holds the threads back until all are created, so that they really compete for the same
      // markers.
      while (!go.load()) {
      }
      for (std::int64_t marker = 1; marker <= kMarkers; ++marker) {
        if (raise_last_signed_out_at(marker)) acted[marker].fetch_add(1);
      }
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  for (std::int64_t marker = 1; marker <= kMarkers; ++marker) {
    // At most one, not exactly one: if a thread has already raised the value to 5, marker 4 is no
    // longer newer for the others and may go without any action. Nothing can overtake the last
    // marker, so that one must have been acted on exactly once.
    ASSERT_LE(acted[marker].load(), 1) << "marker " << marker << " acted on twice";
  }
  EXPECT_EQ(acted[kMarkers].load(), 1);
  EXPECT_EQ(LAST_SIGNED_OUT_AT.load(), kMarkers);
}

}  // namespace
}  // namespace tamvo::app_signin
