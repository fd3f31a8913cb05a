// Sign-in jobs on the runtime's blocking pool.
#pragma once

#include <functional>

#include "outcomes.h"

namespace tamvo::app_signin {

using Job = std::function<JobResult()>;
using JobDone = std::function<void(JobResult)>;

// The job's result, or failure "worker" when it ended without one (it threw).
JobResult settle(const Job& job);

// Runs `job` on the blocking pool and hands the settled result to `done` on the same thread,
// so no task-pool worker sits waiting for the key ring, the lock or the network.
void run_blocking_job(Job job, JobDone done);

}  // namespace tamvo::app_signin
