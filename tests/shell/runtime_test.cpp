// The async runtime and the shell's name rules.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>

#include <glib.h>

#include <shell/app.h>
#include <shell/background_task.h>
#include <shell/runtime.h>

namespace {

TEST(BackgroundTask, WaitKeepsHandlingEvents) {
  // The work only ends once an event queued before the wait has run: a wait that blocked the
  // event loop would let the work give up and answer false.
  std::atomic<bool> event_ran{false};
  bool saw_event = false;
  g_idle_add(
      [](gpointer flag) {
        static_cast<std::atomic<bool>*>(flag)->store(true);
        return G_SOURCE_REMOVE;
      },
      &event_ran);
  shell::BackgroundTask task([&] {
    const gint64 give_up = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!event_ran && g_get_monotonic_time() < give_up) g_usleep(1000);
    saw_event = event_ran;
  });
  task.wait();
  EXPECT_TRUE(saw_event);
}

TEST(BackgroundTask, EndsBeforeItsOwnerWithoutAWait) {
  bool done = false;
  {
    shell::BackgroundTask task([&] {
      g_usleep(50 * 1000);
      done = true;
    });
  }
  EXPECT_TRUE(done);
}

TEST(BackgroundTask, WaitForAMilestoneReturnsWhileTheWorkGoesOn) {
  // The work only ends once the main thread has got past wait_for: a wait_for that waited
  // for the end would let the work give up.
  shell::Milestone reached;
  std::atomic<bool> released{false};
  bool was_released = false;
  shell::BackgroundTask task([&] {
    reached.reach();
    const gint64 give_up = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!released && g_get_monotonic_time() < give_up) g_usleep(1000);
    was_released = released;
  });
  EXPECT_TRUE(task.wait_for(reached));
  released = true;
  task.wait();
  EXPECT_TRUE(was_released);
}

TEST(BackgroundTask, WaitForAMilestoneNeverReachedEndsWithTheWork) {
  shell::Milestone never;
  shell::BackgroundTask task([] { g_usleep(20 * 1000); });
  EXPECT_FALSE(task.wait_for(never));
  task.wait();
}

TEST(Runtime, BlockingJobAnswersOrThrows) {
  auto value = shell::spawn_blocking<int>([] { return 42; });
  EXPECT_EQ(value.get(), 42);
  auto failed = shell::spawn_blocking<int>([]() -> int { throw std::runtime_error("boom"); });
  EXPECT_THROW(failed.get(), std::runtime_error);
}

TEST(Runtime, BlockingJobsRunSideBySide) {
  // Each job waits for all the others: this only ends when they run at the same time.
  constexpr int kJobs = 8;
  std::latch all_started(kJobs);
  std::vector<std::future<bool>> jobs;
  for (int i = 0; i < kJobs; ++i)
    jobs.push_back(shell::spawn_blocking<bool>([&] {
      all_started.arrive_and_wait();
      return true;
    }));
  for (auto& job : jobs) EXPECT_TRUE(job.get());
}

TEST(Runtime, TasksRunAndSurviveExceptions) {
  std::latch done(2);
  shell::spawn([] { throw std::runtime_error("a failing task"); });
  shell::spawn([&] { done.count_down(); });
  shell::spawn([&] {
    // A task may wait for a blocking job.
    if (shell::spawn_blocking<bool>([] { return true; }).get()) done.count_down();
  });
  done.wait();
}

TEST(Names, EventNamesAndLabels) {
  for (const char* ok : {"tamvo://update-progress", "a", "A_b-c/d:e", "0"})
    EXPECT_TRUE(shell::is_valid_event_name(ok)) << ok;
  for (const char* bad : {"", "a b", "a.b", "a\"b", "caf\xC3\xA9", "a\nb", "x'y"})
    EXPECT_FALSE(shell::is_valid_event_name(bad)) << bad;
}

}  // namespace
