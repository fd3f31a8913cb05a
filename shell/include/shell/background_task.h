// Work that runs on a thread of its own while the main thread goes on handling events.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace shell {

// A point that work on another thread gets to and the main thread can wait for
// (BackgroundTask::wait_for).
class Milestone {
 public:
  // Any thread; wakes the main thread's event loop.
  void reach();
  bool reached() const { return reached_; }

 private:
  std::atomic<bool> reached_{false};
};

class BackgroundTask {
 public:
  // Starts `work` on a new thread; when no thread can be started, runs it here and now.
  explicit BackgroundTask(std::function<void()> work);
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;
  // Waits for the work without handling events.
  ~BackgroundTask();

  // Main thread only: waits for the work to end while the event loop keeps running, so that
  // windows and web processes started before can make progress meanwhile.
  void wait();

  // Main thread only: like wait(), but returns as soon as the work has reached `milestone`;
  // false when it ended without reaching it.
  bool wait_for(const Milestone& milestone);

 private:
  std::function<void()> work_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace shell
