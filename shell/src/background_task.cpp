/*
 * Runs work on a thread of its own while the waiting thread keeps the default main context
 * turning. Finishing the work or reaching a milestone first sets a flag and then wakes that
 * context, so a blocked iteration returns and the flag is tested again.
 */
#include "shell/background_task.h"

#include <glib.h>

#include <system_error>
#include <utility>

namespace shell {

void Milestone::reach() {
  reached_ = true;
  g_main_context_wakeup(nullptr);  // a wait blocked in the event loop sees it at once
}

BackgroundTask::BackgroundTask(std::function<void()> work) : work_(std::move(work)) {
  try {
    thread_ = std::thread([this] {
      work_();
      done_ = true;
      g_main_context_wakeup(nullptr);
    });
  } catch (const std::system_error&) {
    // No thread could be started, so the work is finished before the constructor returns.
    work_();
    done_ = true;
  }
}

BackgroundTask::~BackgroundTask() {
  if (thread_.joinable()) thread_.join();
}

void BackgroundTask::wait() {
  while (!done_) g_main_context_iteration(nullptr, TRUE);
  if (thread_.joinable()) thread_.join();
}

bool BackgroundTask::wait_for(const Milestone& milestone) {
  while (!done_ && !milestone.reached()) g_main_context_iteration(nullptr, TRUE);
  return milestone.reached();
}

}  // namespace shell
