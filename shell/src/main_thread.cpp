// Carrying work over to the main thread, where GTK and WebKit live.
#include <condition_variable>
#include <thread>

#include "internal.h"

namespace shell::detail {
namespace {

// Until mark_main_thread has run, this is the default id, which equals no running thread's id, so
// on_main_thread answers false everywhere.
std::thread::id g_main_thread;

// Removing the source after one call makes the job run once; GLib then calls free_posted, which
// deletes the function.
gboolean run_posted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void mark_main_thread() { g_main_thread = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == g_main_thread; }

std::string loop_gone_error() { return "the application's event loop is not running"; }

// When the calling thread already owns the default context, GLib runs `fn` before this returns
// instead of queueing it.
void post_to_main(std::function<void()> fn) {
  // The default context keeps sources of one priority in the order they were added.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_posted,
                             new std::function<void()>(std::move(fn)), free_posted);
}

// On the main thread `fn` is called directly, since waiting there for a posted job would block the
// loop that has to run it.
Result<void> run_on_main(const std::function<Result<void>()>& fn) {
  if (on_main_thread()) return fn();
  auto app = core();
  if (!app || app->loop_ended) return Error{loop_gone_error()};

  struct Waiter {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Result<void> result;
  };
  auto waiter = std::make_shared<Waiter>();
  // `fn` may be captured by reference because the caller stays blocked below until it has
  // finished.
  post_to_main([waiter, &fn] {
    Result<void> result = fn();
    std::lock_guard lock(waiter->mutex);
    waiter->result = std::move(result);
    waiter->finished = true;
    waiter->done.notify_one();
  });
  std::unique_lock lock(waiter->mutex);
  waiter->done.wait(lock, [&] { return waiter->finished; });
  return waiter->result;
}

}  // namespace shell::detail
