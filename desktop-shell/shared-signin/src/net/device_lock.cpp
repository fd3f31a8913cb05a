#include "net/device_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>

#include "base/errno_text.h"
#include "base/write_all.h"
#include "net/shared_dir.h"

namespace tamvo::signin {

namespace {

constexpr std::chrono::milliseconds kRetryPause{40};
constexpr std::uint64_t kStaleSeconds = 20;

std::optional<LockFileIdentity> identity_of(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  return LockFileIdentity{st.st_dev, st.st_ino, st.st_mtim};
}

std::timespec real_time_now() {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// Removes the file at `path` only while it is still the one judged stale. Answers false when
// it had to stay, so that the caller pauses instead of spinning on it.
bool remove_if_unchanged(const std::string& path, const LockFileIdentity& judged) {
  const auto current = identity_of(path);
  if (!current) return true;               // gone already
  if (!(*current == judged)) return true;  // replaced by a new lock: judge that one afresh
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

bool LockFileIdentity::operator==(const LockFileIdentity& other) const {
  return device == other.device && inode == other.inode &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

bool lock_is_stale(const std::timespec& modified, const std::timespec& now) {
  if (now.tv_sec < modified.tv_sec) return false;
  // Unsigned difference: exact even when the two values lie far apart.
  const std::uint64_t seconds =
      static_cast<std::uint64_t>(now.tv_sec) - static_cast<std::uint64_t>(modified.tv_sec);
  if (seconds != kStaleSeconds) return seconds > kStaleSeconds;
  return now.tv_nsec > modified.tv_nsec;
}

DeviceLock::DeviceLock(std::string path, LockFileIdentity identity)
    : path_(std::move(path)), held_(true), identity_(identity) {}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : path_(std::move(other.path_)),
      held_(std::exchange(other.held_, false)),
      identity_(other.identity_) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    held_ = std::exchange(other.held_, false);
    identity_ = other.identity_;
  }
  return *this;
}

DeviceLock::~DeviceLock() { release(); }

void DeviceLock::release() {
  if (!held_) return;
  held_ = false;
  // Another process may have judged this file stale and put its own lock in its place.
  if (const auto current = identity_of(path_); current && *current == identity_) {
    unlink(path_.c_str());
  }
}

Result<DeviceLock, LockError> acquire_device_lock(const std::string& shared_dir,
                                                  std::chrono::nanoseconds wait) {
  if (auto created = create_shared_dir(shared_dir); !created) {
    return failure(LockError{LockError::Kind::Io, created.error()});
  }
  chmod(shared_dir.c_str(), 0700);
  std::string path = join_path(shared_dir, "device.lock");
  const auto start = std::chrono::steady_clock::now();
  unsigned attempts = 0;
  for (;;) {
    ++attempts;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // The file itself is the lock; the process id in it only tells a person who holds it.
      (void)base::write_all(fd, std::to_string(getpid()) + "\n");
      struct stat st {};
      const bool known = fstat(fd, &st) == 0;
      close(fd);
      const LockFileIdentity identity =
          known ? LockFileIdentity{st.st_dev, st.st_ino, st.st_mtim} : LockFileIdentity{};
      return DeviceLock(std::move(path), identity);
    }
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EEXIST)
      return failure(LockError{LockError::Kind::Io, base::errno_text(error), attempts});

    if (const auto found = identity_of(path);
        found && lock_is_stale(found->modified, real_time_now())) {
      if (remove_if_unchanged(path, *found)) continue;
    }
    if (std::chrono::steady_clock::now() - start >= wait) {
      return failure(LockError{LockError::Kind::Busy, "", attempts});
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace tamvo::signin
