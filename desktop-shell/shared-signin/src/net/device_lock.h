// The device lock: the file "device.lock" in the shared directory orders sign-in work between
// all of the maker's applications of one user. Its presence is the lock; it holds the
// creator's process id and a line feed, and a file older than 20 s counts as abandoned.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <string>

#include "net/result.h"

namespace tamvo::signin {

struct LockError {
  enum class Kind { Busy, Io };
  Kind kind;
  std::string text;       // the system's description for Io; never shown to users
  unsigned attempts = 0;  // creation attempts made, for diagnostics
};

// Identifies one lock file, so that a lock taken over by another process is never removed as
// if it were still ours.
struct LockFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::timespec modified{};

  bool operator==(const LockFileIdentity& other) const;
};

class DeviceLock {
 public:
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  // Removes the lock file while it is still the one this guard created; runs once.
  void release();

  const std::string& path() const { return path_; }
  bool held() const { return held_; }

 private:
  friend Result<DeviceLock, LockError> acquire_device_lock(const std::string&,
                                                           std::chrono::nanoseconds);
  DeviceLock(std::string path, LockFileIdentity identity);

  std::string path_;
  bool held_ = false;
  LockFileIdentity identity_;
};

// Creates the shared directory (then sets it to 0700) and takes the lock, retrying every
// 40 ms until `wait` has passed; a stale lock file is removed and retried at once. Blocks.
Result<DeviceLock, LockError> acquire_device_lock(const std::string& shared_dir,
                                                  std::chrono::nanoseconds wait);

// A lock file is stale when `now` is later than its modification time by more than 20 s.
bool lock_is_stale(const std::timespec& modified, const std::timespec& now);

inline constexpr std::chrono::seconds kLockWait{3};

}  // namespace tamvo::signin
