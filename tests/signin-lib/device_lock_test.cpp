/*
 * Tests the lock that processes take by creating device.lock in a shared directory, with the
 * holder's process id as its content. A file older than twenty seconds counts as abandoned and may
 * be taken over; a younger one makes the caller wait and finally fail as busy. The tests do not
 * sleep through that age but move the file's modification time, which is what the lock reads.
 * Forked children supply real competing holders, for a killed process and for many processes at
 * once.
 */
#include "net/device_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_dirs.h"

namespace tamvo::signin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tamvo::testing::read_file;
using tamvo::testing::TempDir;

// Gives the wall-clock time moved by the offset, since file times use that clock. The sum is made
// in nanoseconds and split again, with floor keeping the remainder between 0 and 999,999,999 as
// utimensat requires. At 100.2 s with an offset of -19.5 s the sum is 80.7 s, which gives {80,
// 700000000}.
std::timespec now_plus(std::chrono::nanoseconds offset) {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto total =
      std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + offset;
  const auto seconds = std::chrono::floor<std::chrono::seconds>(total);
  return {static_cast<std::time_t>(seconds.count()), static_cast<long>((total - seconds).count())};
}

// Sets access and modification time alike. It returns void because ASSERT_EQ can only be used in
// such a function.
void set_mtime(const std::string& path, std::timespec when) {
  const std::timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::timespec mtime_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

// A lock file left by another process, as its content would be.
std::string plant_lock(const TempDir& dir, std::chrono::nanoseconds age) {
  const std::string path = dir.file("device.lock");
  tamvo::testing::write_file(path, "4242\n");
  // The time is set after the write, which would otherwise reset it to now. A negative age gives a
  // file from the future.
  set_mtime(path, now_plus(-age));
  return path;
}

// Uses the steady clock, so a change of the system time during a wait cannot distort the measured
// length.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(LockIsStale, OnlyMoreThanTwentySecondsCounts) {
  struct Case {
    std::timespec modified;
    std::timespec now;
    bool stale;
  };
  // From {100, 999'999'999} to {121, 0} the seconds differ by 21 but the real age is 20 s and 1
  // ns, so the nanoseconds have to be borrowed correctly. In the last case the difference of the
  // seconds does not fit in 64 signed bits.
  const Case cases[] = {
      {{100, 0}, {121, 0}, true},
      {{100, 0}, {120, 0}, false},  // exactly 20 s
      {{100, 0}, {120, 1}, true},   // 20 s and one nanosecond
      {{100, 500}, {120, 500}, false},
      {{100, 500}, {120, 499}, false},
      {{100, 999'999'999}, {121, 0}, true},
      {{100, 999'999'999}, {120, 999'999'999}, false},
      {{100, 0}, {100, 0}, false},
      {{200, 0}, {100, 0}, false},  // in the future
      {{100, 5}, {100, 0}, false},
      {{INT64_MIN, 0}, {INT64_MAX, 0}, true},  // far apart, no overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lock_is_stale(c.modified, c.now), c.stale)
        << c.modified.tv_sec << "." << c.modified.tv_nsec << " -> " << c.now.tv_sec << "."
        << c.now.tv_nsec;
  }
}

TEST(DeviceLock, CreatesTheFileWithTheProcessIdAndPrivateDirectory) {
  TempDir temp;
  const std::string dir = temp.file("shared");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  // The mode of a new file depends on the umask of whoever runs the tests; 022 fixes it so that
  // 0644 can be expected. The old mask is put back before an ASSERT can leave the test.
  const mode_t old_mask = umask(022);
  auto lock = acquire_device_lock(dir, kLockWait);
  umask(old_mask);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock.value().held());
  EXPECT_EQ(lock.value().path(), dir + "/device.lock");
  EXPECT_EQ(read_file(dir + "/device.lock"), std::to_string(getpid()) + "\n");
  EXPECT_EQ(tamvo::testing::mode_of(dir + "/device.lock"), 0644u);
  EXPECT_EQ(tamvo::testing::mode_of(dir), 0700u);  // set even though it existed before

  lock.value().release();
  EXPECT_FALSE(lock.value().held());
  EXPECT_FALSE(std::filesystem::exists(dir + "/device.lock"));

  // A second release leaves a lock that someone else took meanwhile.
  tamvo::testing::write_file(dir + "/device.lock", "77\n");
  // The guard gave up its claim in the first release, so it must not delete by path alone.
  lock.value().release();
  EXPECT_TRUE(std::filesystem::exists(dir + "/device.lock"));
}

TEST(DeviceLock, CreatesMissingDirectoriesAndFailsBelowAFileAtOnce) {
  TempDir temp;
  auto lock = acquire_device_lock(temp.file("a/b"), 0s);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(std::filesystem::exists(temp.file("a/b/device.lock")));

  // A directory cannot be created below a plain file, and waiting does not change that. The error
  // must be Io and arrive within half a second, not after the full kLockWait.
  tamvo::testing::write_file(temp.file("file"), "x");
  const auto start = Clock::now();
  const auto refused = acquire_device_lock(temp.file("file/sub"), kLockWait);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, LockError::Kind::Io);
  EXPECT_FALSE(refused.error().text.empty());
  EXPECT_LT(seconds_since(start), 0.5);
}

TEST(DeviceLock, GuardReleasesWhenDestroyed) {
  TempDir temp;
  { auto lock = acquire_device_lock(temp.path(), 0s); }
  // The guard lived only in the block above, so its destructor must have removed the file by now.
  EXPECT_FALSE(std::filesystem::exists(temp.file("device.lock")));
}

TEST(DeviceLock, TakesOverAStaleFileAtOnce) {
  TempDir temp;
  plant_lock(temp, 21s);
  // With no wait at all, only a retry straight after the removal can succeed.
  auto lock = acquire_device_lock(temp.path(), 0s);
  ASSERT_TRUE(lock);
  EXPECT_EQ(read_file(temp.file("device.lock")), std::to_string(getpid()) + "\n");
}

TEST(DeviceLock, WaitsOnFreshAndFutureFilesAndLeavesThem) {
  // At 19 s the file is still under the limit after the 200 ms wait, and at -60 s it lies a minute
  // in the future. Neither may be taken for abandoned.
  for (const auto age : {std::chrono::nanoseconds(19s), std::chrono::nanoseconds(-60s)}) {
    TempDir temp;
    const std::string path = plant_lock(temp, age);
    // The time is noted so that the checks below can show that waiting neither rewrote nor touched
    // the other process's file.
    const std::timespec before = mtime_of(path);
    const auto lock = acquire_device_lock(temp.path(), 200ms);
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error().kind, LockError::Kind::Busy);
    EXPECT_EQ(read_file(path), "4242\n");
    EXPECT_EQ(mtime_of(path).tv_sec, before.tv_sec);
    EXPECT_EQ(mtime_of(path).tv_nsec, before.tv_nsec);
  }
}

TEST(DeviceLock, BusyAfterTheWaitWithAboutSeventyFiveAttempts) {
  TempDir temp;
  // At 5 s old the file stays well below twenty seconds through the whole wait, so no attempt can
  // succeed by takeover.
  plant_lock(temp, 5s);
  const auto start = Clock::now();
  const auto lock = acquire_device_lock(temp.path(), kLockWait);
  const double elapsed = seconds_since(start);
  ASSERT_FALSE(lock);
  EXPECT_EQ(lock.error().kind, LockError::Kind::Busy);
  EXPECT_GE(elapsed, 3.0);
  EXPECT_LT(elapsed, 4.0);
  // One attempt every 40 ms plus the cost of each attempt (and of a busy machine).
  EXPECT_GE(lock.error().attempts, 55u);
  // Three seconds at 40 ms each make 75 attempts, and 77 leaves room for one at either end. A slow
  // machine can only lower the number, hence the wider margin below.
  EXPECT_LE(lock.error().attempts, 77u);
}

TEST(DeviceLock, FreeLockIsTakenEvenWithNoWait) {
  TempDir temp;
  EXPECT_TRUE(acquire_device_lock(temp.path(), 0s));
}

TEST(DeviceLock, KilledHoldersLockIsTakenAfterTwentySecondsNotBefore) {
  TempDir temp;
  // The pipe lets the parent wait until the child really has the lock; killing it earlier would
  // leave no file to test.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    auto lock = acquire_device_lock(temp.path(), kLockWait);
    const char ok = lock ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    // Keeps the guard alive until the kill. SIGKILL runs no destructors, so the lock file stays
    // behind as after a crash.
    pause();
    _exit(0);
  }
  char ok = 0;
  // Blocks until the child has reported the outcome of its attempt.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  const std::string path = temp.file("device.lock");
  ASSERT_EQ(read_file(path), std::to_string(holder) + "\n");
  // The age is read from the file's time, so moving that time stands in for waiting.
  set_mtime(path, now_plus(-19500ms));
  // The file is 19.5 s old and the wait adds 0.1 s, so even the last attempt sees less than 20 s.
  EXPECT_FALSE(acquire_device_lock(temp.path(), 100ms));
  EXPECT_TRUE(std::filesystem::exists(path));

  // Now 20.5 s old, the file must be taken over at the first try, as there is no time to wait.
  set_mtime(path, now_plus(-20500ms));
  auto lock = acquire_device_lock(temp.path(), 0s);
  ASSERT_TRUE(lock);
  EXPECT_EQ(read_file(path), std::to_string(getpid()) + "\n");
}

TEST(DeviceLock, ReleaseLeavesALockThatAnotherProcessTookOver) {
  TempDir temp;
  auto first = acquire_device_lock(temp.path(), 0s);
  ASSERT_TRUE(first);
  // The first holder overstays: its file looks abandoned, and a second process takes over.
  set_mtime(temp.file("device.lock"), now_plus(-30s));
  // The first guard still believes that it holds the lock while the second replaces its file.
  auto second = acquire_device_lock(temp.path(), 0s);
  ASSERT_TRUE(second);

  // Both guards belong to this process, so the process id in the file is the same for both and
  // cannot tell them apart. The first must still notice that the file is no longer its own.
  first.value().release();
  EXPECT_TRUE(std::filesystem::exists(temp.file("device.lock")));
  EXPECT_FALSE(acquire_device_lock(temp.path(), 0s));  // still the second one's

  second.value().release();
  EXPECT_FALSE(std::filesystem::exists(temp.file("device.lock")));
}

// 16 processes take the lock 300 times each and append to one log inside it: no two hold it
// at once and no entry is lost.
TEST(DeviceLock, ExcludesUnderContention) {
  constexpr int kProcesses = 16;
  constexpr int kRounds = 300;
  TempDir temp;
  const std::string shared = temp.file("shared");
  const std::string log = temp.file("log");
  const std::string holder = temp.file("holder");
  const std::string overlaps = temp.file("overlaps");

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The round is counted only at the end of the body, so a busy attempt is repeated and each
      // child writes exactly 300 lines.
      for (int round = 0; round < kRounds;) {
        auto lock = acquire_device_lock(shared, kLockWait);
        if (!lock) continue;  // busy is allowed under load; try again
        // O_EXCL makes the creation fail if the file exists. While a lock is held that means
        // another process is inside as well, and this is recorded in the overlaps file.
        const int mark = open(holder.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (mark < 0) {
          const int fd = open(overlaps.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
          (void)!write(fd, "x", 1);
          close(fd);
        }
        const std::string line = std::to_string(p) + " " + std::to_string(round) + "\n";
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        (void)!write(fd, line.data(), line.size());
        close(fd);
        usleep(50);  // widen the window in which a second holder would show
        // Only the process that made the mark removes it, and it does so before releasing the
        // lock. In the opposite order the next holder could find the old mark and report a false
        // overlap.
        if (mark >= 0) {
          close(mark);
          unlink(holder.c_str());
        }
        lock.value().release();
        ++round;
      }
      // Ends the child here, so that it neither runs the parent's checks nor destroys the parent's
      // TempDir while others still use it.
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  EXPECT_FALSE(std::filesystem::exists(overlaps)) << "two holders at once";
  std::istringstream lines(read_file(log));
  std::set<std::pair<int, int>> seen;
  int p = 0;
  int round = 0;
  int count = 0;
  while (lines >> p >> round) {
    seen.insert({p, round});
    ++count;
  }
  EXPECT_EQ(count, kProcesses * kRounds);
  // The count shows lost or extra lines, and the set shows repeated ones. Both must be 16 * 300 =
  // 4800, one entry for each pair of process and round.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kRounds));
  EXPECT_FALSE(std::filesystem::exists(shared + "/device.lock"));
}

}  // namespace
}  // namespace tamvo::signin
