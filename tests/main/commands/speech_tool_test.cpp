// The speech tool runs against a recording "spd-say" (and "which") first on PATH.
#include "speech_tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "test_support.h"

namespace tamvo::commands {
namespace {

using ::testing::ElementsAre;
using testing::ScopedEnv;
using testing::TempDir;

// Records one line per run: its arguments in brackets, then where its streams point.
constexpr const char* kRecorder = R"(#!/bin/sh
in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)
line=""
for a in "$@"; do line="$line[$a]"; done
printf '%s in=%s out=%s err=%s\n' "$line" "$in" "$out" "$err" >> "$RECORD_LOG"
)";

std::string own_stream(int fd) {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

class SpeechToolTest : public ::testing::Test {
 protected:
  SpeechToolTest()
      : path_("PATH", bin_.path() + ":" + std::getenv("PATH")),
        log_("RECORD_LOG", bin_.file("log")) {}

  void install(const std::string& name, const std::string& script, int mode = 0755) {
    testing::write_file(bin_.file(name), script, mode);
  }

  std::vector<std::string> records(std::size_t expected) {
    for (int i = 0; i < 500; ++i) {
      std::vector<std::string> lines;
      std::istringstream in(testing::read_file(bin_.file("log")));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= expected) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  std::string inherited() const {
    return " in=" + own_stream(0) + " out=" + own_stream(1) + " err=" + own_stream(2);
  }

  TempDir bin_;
  ScopedEnv path_;
  ScopedEnv log_;
};

TEST_F(SpeechToolTest, FindsTheToolThroughWhichWithItsOutputDiscarded) {
  install("spd-say", kRecorder);
  EXPECT_EQ(find_speech_tool(), std::optional<std::string>("spd-say"));

  install("which", std::string(kRecorder) + "exit 0\n");
  EXPECT_EQ(find_speech_tool(), std::optional<std::string>("spd-say"));
  EXPECT_THAT(records(1),
              ElementsAre("[spd-say] in=" + own_stream(0) + " out=/dev/null err=/dev/null"));

  install("which", "#!/bin/sh\nexit 1\n");
  EXPECT_EQ(find_speech_tool(), std::nullopt);
  install("which", "#!/bin/sh\nkill -9 $$\n");
  EXPECT_EQ(find_speech_tool(), std::nullopt);
  install("which", "not a program", 0644);
  install("spd-say", kRecorder, 0644);
  EXPECT_EQ(find_speech_tool(), std::nullopt) << "neither which nor spd-say can run";
}

TEST_F(SpeechToolTest, CancelRunsWithTheApplicationsStreams) {
  install("spd-say", kRecorder);
  cancel_speech();
  EXPECT_THAT(records(1), ElementsAre("[-C]" + inherited()));
}

TEST_F(SpeechToolTest, SpeaksAfterCancellingWithOutputDiscarded) {
  install("spd-say", kRecorder);
  ASSERT_TRUE(speak_text("-r 5 hello", std::string_view("fa-IR"), 1.5f).ok());
  EXPECT_THAT(records(2), ElementsAre("[-C]" + inherited(),
                                      "[-r][50][-l][fa][--][-r 5 hello] in=" + own_stream(0) +
                                          " out=/dev/null err=/dev/null"));
}

TEST_F(SpeechToolTest, SpeaksTheFirst400ScalarsUntrimmed) {
  install("spd-say", kRecorder);
  std::string text = " ";
  for (int i = 0; i < 410; ++i) text += "\u0633";
  ASSERT_TRUE(speak_text(text, std::nullopt, 1.0f).ok());
  const auto lines = records(2);
  ASSERT_EQ(lines.size(), 2u);
  std::string expected = " ";
  for (int i = 0; i < 399; ++i) expected += "\u0633";
  EXPECT_EQ(lines[1].substr(0, lines[1].find(" in=/")), "[-r][0][--][" + expected + "]");
}

TEST_F(SpeechToolTest, BlankTextRunsNothing) {
  install("spd-say", kRecorder);
  std::string text(400, ' ');
  text += "letters after the first 400";
  EXPECT_TRUE(speak_text(text, std::nullopt, 1.0f).ok());
  EXPECT_TRUE(speak_text(" \t\r\n\u3000", std::string_view("en"), 1.0f).ok());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(testing::read_file(bin_.file("log")), "");
}

TEST_F(SpeechToolTest, AFailedStartAnswersTheSystemsDescription) {
  install("spd-say", kRecorder, 0644);
  const base::Result<void> spoken = speak_text("hello", std::nullopt, 1.0f);
  ASSERT_FALSE(spoken.ok());
  EXPECT_EQ(spoken.error(), "Permission denied");
}

// An argument cannot carry a NUL byte: the text is refused, never spoken cut off.
TEST_F(SpeechToolTest, ANulByteIsRefusedNotCutOff) {
  using namespace std::string_literals;
  install("spd-say", kRecorder);
  const struct {
    std::string text;
    std::optional<std::string> lang;
  } cases[] = {{"before\0after"s, std::nullopt}, {"hello", "fa\0IR"s}};
  for (const auto& c : cases) {
    const base::Result<void> spoken =
        speak_text(c.text, c.lang ? std::optional<std::string_view>(*c.lang) : std::nullopt, 1.0f);
    ASSERT_FALSE(spoken.ok());
    EXPECT_EQ(spoken.error(), "Invalid argument");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_THAT(records(2), ElementsAre("[-C]" + inherited(), "[-C]" + inherited()))
      << "only the cancel runs";
}

}  // namespace
}  // namespace tamvo::commands
