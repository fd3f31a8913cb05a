// Whole writes through a pipe: short writes, a signal in a blocked write, a closed reader.
#include "base/write_all.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace base {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe2(fds_, O_CLOEXEC), 0); }
  ~Pipe() {
    close_read();
    if (fds_[1] >= 0) close(fds_[1]);
  }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void close_read() {
    if (fds_[0] >= 0) close(fds_[0]);
    fds_[0] = -1;
  }
  std::string drain(std::size_t size) const {
    std::string got;
    char buffer[65536];
    while (got.size() < size) {
      const ssize_t n = read(fds_[0], buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int fds_[2] = {-1, -1};
};

std::string pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST(WriteAll, WritesMoreThanThePipeHoldsInOrder) {
  Pipe pipe;
  const std::string text = pattern(1 << 20);  // far past the pipe's buffer: many short writes
  std::string got;
  std::thread reader([&] { got = pipe.drain(text.size()); });
  const auto written = write_all(pipe.write_end(), text);
  reader.join();
  EXPECT_TRUE(written.ok());
  EXPECT_EQ(got, text);
}

extern "C" void on_signal(int) {}

TEST(WriteAll, CarriesOnAfterASignalInterruptsABlockedWrite) {
  struct sigaction action {};
  action.sa_handler = on_signal;  // no SA_RESTART: the blocked write returns EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  Pipe pipe;
  const std::string text = pattern(1 << 18);
  std::string got;
  const pthread_t writer = pthread_self();
  std::thread reader([&] {
    // Interrupt the writer while the full pipe blocks it, then read everything.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(writer, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    got = pipe.drain(text.size());
  });
  const auto written = write_all(pipe.write_end(), text);
  reader.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_TRUE(written.ok());
  EXPECT_EQ(got, text);
}

TEST(WriteAll, AnswersTheErrnoOfAFailedWrite) {
  std::signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  pipe.close_read();
  const auto written = write_all(pipe.write_end(), "x");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error(), EPIPE);
  EXPECT_FALSE(write_all(-1, "x").ok());
  EXPECT_TRUE(write_all(-1, "").ok());  // nothing to write touches nothing
}

}  // namespace
}  // namespace base
