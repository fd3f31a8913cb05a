// The process-wide state of an update download, registered once as managed state.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tamvo::commands {

inline constexpr std::string_view kStatePoisoned = "state poisoned";

class UpdateSlot {
 public:
  struct Fields {
    std::optional<std::string> path;  // the file being downloaded
    std::uint64_t total = 0;          // announced size; 0 when none was announced
    std::uint64_t received = 0;       // bytes appended since the last begin
  };

  // Exclusive access to the fields. A holder that leaves by an exception poisons the
  // slot, since the fields may then be half updated.
  class Lock {
   public:
    Lock(Lock&&) = default;
    ~Lock() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_entry_) {
        *poisoned_ = true;
      }
    }
    Fields* operator->() { return fields_; }
    Fields& operator*() { return *fields_; }

   private:
    friend class UpdateSlot;
    Lock(std::mutex& mutex, Fields& fields, bool& poisoned)
        : lock_(mutex), fields_(&fields), poisoned_(&poisoned) {}
    std::unique_lock<std::mutex> lock_;
    Fields* fields_;
    bool* poisoned_;
    int exceptions_at_entry_ = std::uncaught_exceptions();
  };

  // None when the slot is poisoned: the caller answers "state poisoned".
  std::optional<Lock> lock() {
    Lock held(mutex_, fields_, poisoned_);
    if (poisoned_) return std::nullopt;
    return held;
  }

 private:
  std::mutex mutex_;
  Fields fields_;
  bool poisoned_ = false;
};

}  // namespace tamvo::commands
