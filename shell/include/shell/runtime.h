// The async runtime: a small task pool and a separate pool for blocking jobs.
#pragma once

#include <functional>
#include <future>
#include <memory>

namespace shell {

// Runs `task` on a worker of the task pool. An exception escaping the task is logged and dropped.
void spawn(std::function<void()> task);

namespace detail {
void spawn_blocking_raw(std::function<void()> job);
}

// Runs `job` on the blocking pool. A job that ends without a result (it threw) makes the
// future's get() throw that exception, so callers can tell it apart.
template <class T>
std::future<T> spawn_blocking(std::function<T()> job) {
  auto task = std::make_shared<std::packaged_task<T()>>(std::move(job));
  std::future<T> result = task->get_future();
  detail::spawn_blocking_raw([task] { (*task)(); });
  return result;
}

}  // namespace shell
