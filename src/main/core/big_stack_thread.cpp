#include "big_stack_thread.h"

#include <pthread.h>

#include "base/errno_text.h"
#include "fatal.h"

namespace tamvo::core {

namespace {

void* run_job(void* job) {
  pthread_setname_np(pthread_self(), "tamvo-context");
  (*static_cast<const std::function<void()>*>(job))();
  return nullptr;
}

[[noreturn]] void cannot_create(int error) {
  fatal_stop("unable to create thread with 8MiB stack", base::errno_text(error));
}

}  // namespace

void run_on_big_stack(const std::function<void()>& job, std::size_t stack_size) {
  pthread_attr_t attributes;
  if (int error = pthread_attr_init(&attributes)) cannot_create(error);
  if (int error = pthread_attr_setstacksize(&attributes, stack_size)) cannot_create(error);
  pthread_t thread;
  const int error =
      pthread_create(&thread, &attributes, run_job, const_cast<std::function<void()>*>(&job));
  pthread_attr_destroy(&attributes);
  if (error != 0) cannot_create(error);
  pthread_join(thread, nullptr);
}

}  // namespace tamvo::core
