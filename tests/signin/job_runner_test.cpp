/*
 * Checks that a job ends in a result whatever it does, and that the result is handed over off the
 * calling thread. settle turns a thrown exception into the error "worker", and run_blocking_job
 * passes a result of that same form to its callback.
 */
#include "job_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace tamvo::app_signin {
namespace {

TEST(SettleJob, AJobWithoutAResultGivesWorker) {
  EXPECT_TRUE(settle([] { return JobResult(true); }).value());
  EXPECT_FALSE(settle([] { return JobResult(false); }).value());
  EXPECT_EQ(settle([] { return JobResult(signin::failure(std::string("busy"))); }).error(), "busy");
  EXPECT_EQ(settle([]() -> JobResult { throw std::runtime_error("key ring gone"); }).error(),
            "worker");
  // An int is not a std::exception, so this needs a handler that catches everything.
  EXPECT_EQ(settle([]() -> JobResult { throw 7; }).error(), "worker");
}

TEST(RunBlockingJob, HandsTheResultOverOnThePoolThread) {
  for (const bool throws : {false, true}) {
    std::promise<std::pair<JobResult, std::thread::id>> done;
    run_blocking_job(
        [throws]() -> JobResult {
          if (throws) throw std::runtime_error("cancelled");
          return true;
        },
        [&done](JobResult result) {
          // Records the thread on which the callback itself runs, to compare with the test's own
          // thread.
          done.set_value({std::move(result), std::this_thread::get_id()});
        });
    auto future = done.get_future();
    // The limit turns a callback that never comes into a failure instead of a hang.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto [result, thread] = future.get();
    EXPECT_NE(thread, std::this_thread::get_id());
    if (throws) {
      EXPECT_EQ(result.error(), "worker");
    } else {
      EXPECT_TRUE(result.value());
    }
  }
}

}  // namespace
}  // namespace tamvo::app_signin
