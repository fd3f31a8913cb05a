// The async runtime: a fixed task pool and a growing pool for blocking jobs.
#include "shell/runtime.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace shell {
namespace {

class Pool {
 public:
  // `max_threads` workers at most, started as jobs arrive; idle workers wait for more.
  explicit Pool(std::size_t max_threads) : max_threads_(max_threads) {}

  void submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // Idle workers count as busy until they wake, so start one whenever jobs outnumber them.
    if (jobs_.size() > idle_ && threads_ < max_threads_) {
      ++threads_;
      std::thread([this] { work(); }).detach();
    }
    ready_.notify_one();
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    while (true) {
      ++idle_;
      ready_.wait(lock, [this] { return !jobs_.empty(); });
      --idle_;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      try {
        job();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "window shell: a task ended with an exception: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "window shell: a task ended with an exception\n");
      }
      job = nullptr;
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  const std::size_t max_threads_;
};

// Both pools live until the process ends; their workers are never joined.
Pool& tasks() {
  static Pool* pool = new Pool(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8));
  return *pool;
}

Pool& blocking() {
  static Pool* pool = new Pool(64);
  return *pool;
}

}  // namespace

void spawn(std::function<void()> task) { tasks().submit(std::move(task)); }

namespace detail {
void spawn_blocking_raw(std::function<void()> job) { blocking().submit(std::move(job)); }
}  // namespace detail

}  // namespace shell
