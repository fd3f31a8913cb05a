/*
 * Tests the file that records the time of the last sign-out as decimal milliseconds. Parsing and
 * reading turn anything unusable into 0, and writing stores the clock or the old value plus one,
 * whichever is greater. The tests cover the text format, odd files in the marker's place, the
 * increasing order of writes, and a reader running against a writer. Each test that touches files
 * uses its own temporary directory, while the umask test briefly changes state of the whole
 * process.
 */
#include "net/signout_marker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "test_dirs.h"

namespace tamvo::signin {
namespace {

using tamvo::testing::read_file;
using tamvo::testing::TempDir;
using tamvo::testing::write_file;

// The text is an optional sign and decimal digits, with white space trimmed from both ends. Values
// outside 64 bits give 0 rather than the nearest limit, so 0 stands for both no marker and a bad
// one.
TEST(SignedOutAt, ReadsTheFileFormat) {
  struct Case {
    std::string content;
    std::int64_t value;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xA05"
  // would be one escape, not a byte and the digit 5. The NUL case passes its length of 2, or the
  // string would end after the 1 and be valid.
  const Case cases[] = {
      {"812\n", 812},
      {"  42\t\n", 42},
      {"+7", 7},
      {"-3\n", -3},
      {"1700000000123\n", 1700000000123},
      {"\xC2\xA0"
       "5\xE3\x80\x80",
       5},  // U+00A0 and U+3000 are trimmed too
      {"12ab", 0},
      {"", 0},
      {"+", 0},
      {"-", 0},
      {"+-3", 0},
      {"9223372036854775807", 9223372036854775807},
      {"9223372036854775808", 0},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775809", 0},
      {"99999999999999999999999", 0},
      {"1e3", 0},
      {"1.0", 0},
      {"1\n2\n", 0},
      {"0x10", 0},
      {"\xFF"
       "1",
       0},
      {"1\xFF", 0},
      {std::string("1\0", 2), 0},
      {"\xE2\x80\x8B"
       "1",
       0},  // U+200B is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(parse_signed_out_at(c.content), c.value) << c.content;

  TempDir temp;
  EXPECT_EQ(read_signed_out_at(temp.path()), 0);  // no file
  write_file(temp.file("signed-out-at"), "812\n");
  EXPECT_EQ(read_signed_out_at(temp.path()), 812);
  EXPECT_EQ(read_signed_out_at(temp.file("missing")), 0);
  EXPECT_FALSE(std::filesystem::exists(temp.file("missing")));  // reading creates nothing
}

// What another application may leave in the marker's place: anything but a small regular
// file reads as 0 without being read, and the next sign-out replaces it with a valid value.
TEST(SignedOutAt, AnythingButASmallRegularFileReadsAsZeroAndIsReplaced) {
  // 2046 + 4 + 2046 makes exactly 4096 bytes, the largest size still read. One more space gives 0,
  // so the limit counts the raw bytes, before trimming.
  const std::string padded_4096 = std::string(2046, ' ') + "1234" + std::string(2046, '\n');
  struct Case {
    const char* name;
    std::function<void(const std::string& marker)> make;
    std::int64_t value;
  };
  // Links are followed, so what counts is the target: a small regular file gives its 77, a device
  // gives 0. Reading /dev/zero would never reach an end, and opening a FIFO for reading normally
  // blocks until a writer comes, so a mistake here may hang the test rather than fail it.
  const Case cases[] = {
      {"4096 bytes of white space and digits", [&](auto& m) { write_file(m, padded_4096); }, 1234},
      {"4097 bytes", [&](auto& m) { write_file(m, padded_4096 + " "); }, 0},
      {"a link to a valid marker",
       [](auto& m) {
         write_file(m + "-target", "77\n");
         ASSERT_EQ(symlink((m + "-target").c_str(), m.c_str()), 0);
       },
       77},
      {"a link to /dev/zero", [](auto& m) { ASSERT_EQ(symlink("/dev/zero", m.c_str()), 0); }, 0},
      {"a link to /dev/urandom", [](auto& m) { ASSERT_EQ(symlink("/dev/urandom", m.c_str()), 0); },
       0},
      {"a 3 GiB sparse file",
       [](auto& m) {
         write_file(m, "5\n");
         // Extends the file with a hole, so it begins with a plausible "5\n" but takes almost no
         // disk space.
         ASSERT_EQ(truncate(m.c_str(), std::int64_t{3} << 30), 0);
       },
       0},
      {"a FIFO", [](auto& m) { ASSERT_EQ(mkfifo(m.c_str(), 0600), 0); }, 0},
      {"a directory", [](auto& m) { ASSERT_EQ(mkdir(m.c_str(), 0700), 0); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    const std::string marker = temp.file("signed-out-at");
    c.make(marker);
    EXPECT_EQ(read_signed_out_at(temp.path()), c.value);

    const std::int64_t before = now_ms();
    // Called for the directory case too, which shows that the failed replacement does not throw.
    write_signed_out_at(temp.path());
    if (std::filesystem::is_directory(marker)) continue;  // rename cannot replace a directory
    // symlink_status does not follow links, so a link still in place would fail here even if its
    // target were a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(marker)));
    // The new value must reach the clock and also exceed the one just read; for 1234 the clock is
    // far greater and decides.
    EXPECT_GE(read_signed_out_at(temp.path()), std::max(before, c.value + 1));
  }
}

TEST(SignedOutAt, NowMsFollowsTheRealTimeClock) {
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::int64_t now = now_ms();
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST(SignedOutAt, WritesTheClockInDecimalWithALineFeed) {
  TempDir temp;
  // The directory does not exist yet, so the write has to create it.
  const std::string dir = temp.file("not-yet");
  // The mask is fixed so that the mode expected below does not depend on the caller's, and
  // restored before any assertion can leave the test.
  const mode_t old_mask = umask(022);
  const std::int64_t before = now_ms();
  write_signed_out_at(dir);
  const std::int64_t after = now_ms();
  umask(old_mask);
  const auto content = read_file(dir + "/signed-out-at");
  ASSERT_FALSE(content.empty());
  ASSERT_EQ(content.back(), '\n');
  const std::int64_t value = std::stoll(content);
  // Rebuilding the text from the number rules out padding, a plus sign or extra white space.
  EXPECT_EQ(content, std::to_string(value) + "\n");
  EXPECT_GE(value, before);
  EXPECT_LE(value, after);
  EXPECT_EQ(tamvo::testing::mode_of(dir + "/signed-out-at"), 0644u);
  // Only the marker is left behind; the temporary file was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(SignedOutAt, EveryWriteIsGreaterThanTheLast) {
  TempDir temp;
  // 500 seconds ahead, so the clock cannot catch up during the test and the two writes must give
  // ahead + 1 and ahead + 2.
  const std::int64_t ahead = now_ms() + 500'000;
  write_file(temp.file("signed-out-at"), std::to_string(ahead) + "\n");
  write_signed_out_at(temp.path());
  EXPECT_EQ(read_file(temp.file("signed-out-at")), std::to_string(ahead + 1) + "\n");
  write_signed_out_at(temp.path());
  EXPECT_EQ(read_signed_out_at(temp.path()), ahead + 2);

  // The largest value wraps around on + 1, so the clock wins.
  write_file(temp.file("signed-out-at"), "9223372036854775807\n");
  const std::int64_t before = now_ms();
  write_signed_out_at(temp.path());
  const std::int64_t value = read_signed_out_at(temp.path());
  EXPECT_GE(value, before);
  EXPECT_LE(value, now_ms());

  // Unreadable content counts as 0, so the clock wins again; `before` from the previous step is
  // still a valid lower bound.
  write_file(temp.file("signed-out-at"), "garbage");
  write_signed_out_at(temp.path());
  EXPECT_GE(read_signed_out_at(temp.path()), before);
}

// Neither a regular file in the directory's place nor a path below one may cause an exception, and
// the file must keep its content.
TEST(SignedOutAt, UnwritableDirectoryIsIgnored) {
  TempDir temp;
  write_file(temp.file("file"), "x");
  write_signed_out_at(temp.file("file"));
  write_signed_out_at(temp.file("file/sub"));
  EXPECT_EQ(read_file(temp.file("file")), "x");
}

// Readers never see an empty or partial value while the marker is rewritten.
TEST(SignedOutAt, ReadersNeverSeeATornValue) {
  TempDir temp;
  // A first value must exist before the reader starts, or a 0 could mean a missing file instead of
  // a torn one.
  write_signed_out_at(temp.path());
  std::atomic<bool> done{false};
  // The reader counts problems in atomics, and the main thread checks them after the join.
  std::atomic<int> torn{0};
  std::atomic<int> backwards{0};
  std::thread reader([&] {
    std::int64_t last = 0;
    while (!done) {
      const std::int64_t value = read_signed_out_at(temp.path());
      if (value == 0) ++torn;
      if (value < last) ++backwards;
      last = value;
    }
  });
  // Many of these writes may fall within one millisecond, where the old value plus one keeps the
  // sequence rising; the clock alone would repeat.
  for (int i = 0; i < 2000; ++i) write_signed_out_at(temp.path());
  // Must come before the join, since the reader loops until it sees the flag.
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(backwards, 0);
  // One entry after 2001 writes shows that no temporary file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
}

}  // namespace
}  // namespace tamvo::signin
