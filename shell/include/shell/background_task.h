// Work that runs on a thread of its own while the main thread goes on handling events.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace shell {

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

 private:
  std::function<void()> work_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace shell
