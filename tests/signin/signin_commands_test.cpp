// The sign-in handlers on fake calls with the shared sign-in switched off, so that no job reaches
// the key ring or the platform: what is checked is what comes before the jobs.
#include "signin_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_call.h"
#include "last_signed_out.h"
#include "test_dirs.h"

namespace tamvo::app_signin {
namespace {

using shell::Json;
using tamvo::testing::FakeCall;
using tamvo::testing::FakeWindow;
using tamvo::testing::task_answer;
using tamvo::testing::text_of;
using Operations = std::vector<std::string>;

// The two pages share the path /app/brevanta and differ in their host, so a check on the path
// alone would not tell them apart.
constexpr const char* kOwnPage = "https://app.tamvo.example/app/brevanta?standalone=1";
constexpr const char* kForeignPage = "https://pelk.example/app/brevanta";

class SigninCommandsTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeWindow> main_window(const char* url) {
    return std::make_shared<FakeWindow>("main", url);
  }

  // The order of these members matters: dir_ reads the path of shared_ while it is built, and on
  // destruction the variables are restored before the directory is removed.
  tamvo::testing::TempDir shared_;
  tamvo::testing::ScopedEnv dir_{"TAMVO_SIGNIN_DIR", shared_.path()};
  tamvo::testing::ScopedEnv off_{"TAMVO_SHARED_SIGNIN", "0"};
};

// Window, argument, own page, switch: in this order, each with its own answer.
TEST_F(SigninCommandsTest, MintAndShareCheckBeforeTheirJob) {
  // The answer expected when the call has no window, which comes before any look at the arguments.
  const std::string gone = "error: " + std::string(FakeCall::kWindowGone);
  const struct {
    core::TaskHandler handler;
    const char* command;
    const char* key;
  } commands[] = {{tamvo_signin_mint, "tamvo_signin_mint", "access"},
                  {tamvo_signin_share, "tamvo_signin_share", "ticket"}};
  for (const auto& c : commands) {
    const std::string invalid =
        "error: invalid args `" + std::string(c.key) + "` for command `" + c.command + "`: ";
    const std::string missing = invalid + "command " + c.command + " missing required key " + c.key;
    // The cases show the order of the checks. A foreign page without the key is told about the
    // key, so arguments come before the page; with a valid key it gets "no". The own page with a
    // valid key passes both checks and gets "false", because the switch is off.
    const struct {
      const char* url;  // null: the window is gone
      Json body;
      std::string answer;
    } cases[] = {
        {nullptr, Json::object(), gone},
        {kForeignPage, Json::object(), missing},
        {kOwnPage, Json::object(), missing},
        {kOwnPage, {{c.key, 42}}, invalid + "invalid type: integer `42`, expected a string"},
        {kForeignPage, {{c.key, "t0k3n"}}, "error: no"},
        {kOwnPage, {{c.key, "t0k3n"}}, "false"},
    };
    for (const auto& k : cases) {
      // A null url gives the call no window at all, which is different from a window on a foreign
      // page.
      const FakeCall call(c.command, k.body, k.url ? main_window(k.url) : nullptr);
      EXPECT_EQ(task_answer(c.handler, call), k.answer) << c.command << " " << k.body;
    }
  }
}

// The state is answered directly, without a task. With sharing switched off, the own page still
// gets a regular answer, not an error.
TEST_F(SigninCommandsTest, StateIsForTheOwnPageOnly) {
  EXPECT_EQ(text_of(tamvo_signin_state(FakeCall("tamvo_signin_state", Json()))),
            "error: " + std::string(FakeCall::kWindowGone));
  EXPECT_EQ(text_of(tamvo_signin_state(
                FakeCall("tamvo_signin_state", Json(), main_window(kForeignPage)))),
            "error: no");
  EXPECT_EQ(
      text_of(tamvo_signin_state(FakeCall("tamvo_signin_state", Json(), main_window(kOwnPage)))),
      R"({"signed_in":false})");
}

TEST_F(SigninCommandsTest, ForgetNeedsNoPageAndForgetHereSignsTheOwnPageOut) {
  // This call has no window, yet it is not answered with the window-gone error that the other
  // handlers give.
  EXPECT_EQ(task_answer(tamvo_signin_forget, FakeCall("tamvo_signin_forget", Json())), "false");

  const auto foreign = main_window(kForeignPage);
  EXPECT_EQ(
      task_answer(tamvo_signin_forget_here, FakeCall("tamvo_signin_forget_here", Json(), foreign)),
      "error: no");
  // The refusal comes before any browsing data is touched or the page is changed.
  EXPECT_EQ(foreign->operations(), Operations{});

  // The marker found is stored, so the watcher does not sign the window out again for it.
  tamvo::testing::write_file(shared_.file("signed-out-at"), "1700000000123\n");
  const auto own = main_window(kOwnPage);
  EXPECT_EQ(
      task_answer(tamvo_signin_forget_here, FakeCall("tamvo_signin_forget_here", Json(), own)),
      "false");
  // The comparison includes the order: the data is cleared before the window navigates, so the new
  // page does not load with the old session data. The target has an sv parameter that the window's
  // own address lacks, so this is not a plain reload. Both steps happen even though the answer is
  // "false".
  EXPECT_EQ(
      own->operations(),
      (Operations{"clear_all_browsing_data",
                  "navigate(https://app.tamvo.example/app/brevanta?standalone=1&sv=1.0.0.8)"}));
  // The line feed after the number in the file is not part of the value.
  EXPECT_EQ(app_signin::LAST_SIGNED_OUT_AT.load(), 1700000000123);
}

}  // namespace
}  // namespace tamvo::app_signin
