/*
 * Settles the job inside the pool task, so a job that throws still reaches `done`, as the failure
 * "worker".
 */
#include "job_runner.h"

#include <utility>

#include "shell/runtime.h"

namespace tamvo::app_signin {

JobResult settle(const Job& job) {
  try {
    return job();
  } catch (...) {
    return base::failure("worker");
  }
}

void run_blocking_job(Job job, JobDone done) {
  (void)shell::spawn_blocking<void>(
      [job = std::move(job), done = std::move(done)] { done(settle(job)); });
}

}  // namespace tamvo::app_signin
