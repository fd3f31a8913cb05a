#include "desktop_start.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <new>
#include <stdexcept>
#include <thread>

#include "big_stack_thread.h"

namespace tamvo::core {
namespace {

TEST(RunOnBigStack, RunsOnAnotherThreadWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  std::thread::id job_thread;
  run_on_big_stack([&] {
    job_thread = std::this_thread::get_id();
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
  });
  EXPECT_NE(job_thread, std::this_thread::get_id());
  EXPECT_GE(stack_size, std::size_t{8 * 1024 * 1024});
}

TEST(StartDesktop, AFailedContextBuildExits101WithOneLine) {
  const ContextFactory failures[] = {
      [] { return base::Result<shell::AppContext>(base::failure("bad identifier")); },
      []() -> base::Result<shell::AppContext> { throw std::runtime_error("out of memory"); },
  };
  const char* details[] = {"bad identifier", "out of memory"};
  for (int i = 0; i < 2; ++i) {
    testing::internal::CaptureStderr();
    const int status = start_desktop(shell::Builder{}, failures[i]);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 101);
    EXPECT_EQ(written,
              std::string("failed to create the application context: ") + details[i] + "\n");
  }
}

TEST(StartDesktopDeathTest, ExhaustedMemoryWhileBuildingAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ContextFactory out_of_memory = []() -> base::Result<shell::AppContext> {
    throw std::bad_alloc();
  };
  EXPECT_EXIT(start_desktop(shell::Builder{}, out_of_memory), testing::KilledBySignal(SIGABRT),
              "memory exhausted while building the application context");
}

}  // namespace
}  // namespace tamvo::core
