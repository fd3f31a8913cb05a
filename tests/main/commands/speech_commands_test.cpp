// The speech handlers against a recording "spd-say" first on PATH.
#include "speech_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "fake_call.h"
#include "test_support.h"

namespace tamvo::commands {
namespace {

using shell::Json;
using tamvo::testing::FakeCall;
using tamvo::testing::text_of;

class SpeechCommandsTest : public ::testing::Test {
 protected:
  SpeechCommandsTest()
      : path_("PATH", bin_.path() + ":" + std::getenv("PATH")), log_("SPOKEN", bin_.file("log")) {
    testing::write_file(bin_.file("spd-say"), "#!/bin/sh\necho \"$*\" >> \"$SPOKEN\"\n", 0755);
  }

  void remove_tool() { testing::write_file(bin_.file("which"), "#!/bin/sh\nexit 1\n", 0755); }

  // The speaking command is not waited for.
  std::string spoken(std::size_t lines) {
    std::string log;
    for (int i = 0; i < 500; ++i) {
      log = testing::read_file(bin_.file("log"));
      if (static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return log;
  }

  testing::TempDir bin_;
  testing::ScopedEnv path_;
  testing::ScopedEnv log_;
};

// Arguments are read before the speech tool is looked for, and a bad one runs nothing.
TEST_F(SpeechCommandsTest, BadArgumentsAnswerTheirTextsBeforeTheToolCheck) {
  remove_tool();
  const std::string prefix = "error: invalid args `";
  const struct {
    shell::InvokeBody body;
    std::string answer;
  } cases[] = {
      {shell::InvokeBody(Json::object()),
       prefix + "text` for command `tts_speak`: command tts_speak missing required key text"},
      {shell::InvokeBody(Json{{"text", 5}}),
       prefix + "text` for command `tts_speak`: invalid type: integer `5`, expected a string"},
      {shell::InvokeBody(Json{{"text", "hi"}, {"lang", false}}),
       prefix + "lang` for command `tts_speak`: invalid type: boolean `false`, expected a string"},
      {shell::InvokeBody(Json{{"text", "hi"}, {"rate", "fast"}}),
       prefix + "rate` for command `tts_speak`: invalid type: a string, expected a number"},
      {shell::InvokeBody(std::vector<std::uint8_t>{'h', 'i'}),
       prefix +
           "text` for command `tts_speak`: command tts_speak expected a value for key text but "
           "the IPC call used a bytes payload"},
      {shell::InvokeBody(Json{{"text", "hi"}, {"lang", nullptr}, {"rate", nullptr}}),
       "error: no tts backend"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(tts_speak(FakeCall("tts_speak", c.body))), c.answer) << c.body.json();
  }
  EXPECT_EQ(text_of(tts_stop(FakeCall("tts_stop", Json()))), "null");
  EXPECT_EQ(testing::read_file(bin_.file("log")), "");
}

TEST_F(SpeechCommandsTest, SpeaksAfterCancellingAndAnswersNull) {
  const FakeCall speak("tts_speak", Json{{"text", "salaam"}, {"lang", "fa-IR"}, {"rate", 2}});
  EXPECT_EQ(text_of(tts_speak(speak)), "null");
  EXPECT_EQ(spoken(2), "-C\n-r 100 -l fa -- salaam\n");
  EXPECT_EQ(text_of(tts_stop(FakeCall("tts_stop", Json()))), "null");
  EXPECT_EQ(spoken(3), "-C\n-r 100 -l fa -- salaam\n-C\n");
}

}  // namespace
}  // namespace tamvo::commands
