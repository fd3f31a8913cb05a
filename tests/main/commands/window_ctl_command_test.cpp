// "tamvo_window_ctl" on a fake calling window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_call.h"
#include "window_commands.h"

namespace tamvo::commands {
namespace {

using shell::Json;
using tamvo::testing::FakeCall;
using tamvo::testing::FakeWindow;
using tamvo::testing::task_answer;
using Operations = std::vector<std::string>;

std::string control(const std::shared_ptr<FakeWindow>& window, shell::InvokeBody body) {
  return task_answer(tamvo_window_ctl, FakeCall("tamvo_window_ctl", std::move(body), window));
}

// Nothing is asked of the window before every argument has been read and the op is known.
TEST(WindowCtlCommand, BadArgumentsAndUnknownOpsAnswerTheirTexts) {
  const std::string invalid = "error: invalid args `";
  const struct {
    shell::InvokeBody body;
    std::string answer;
  } cases[] = {
      {shell::InvokeBody(Json::object()),
       invalid + "op` for command `tamvo_window_ctl`: command tamvo_window_ctl missing required "
                 "key op"},
      {shell::InvokeBody(Json{{"op", 1}}),
       invalid + "op` for command `tamvo_window_ctl`: invalid type: integer `1`, expected a "
                 "string"},
      {shell::InvokeBody(Json{{"op", "size"}, {"width", "800"}}),
       invalid + "width` for command `tamvo_window_ctl`: invalid type: a string, expected a "
                 "number"},
      {shell::InvokeBody(Json{{"op", "size"}, {"width", 800}, {"height", true}}),
       invalid + "height` for command `tamvo_window_ctl`: invalid type: boolean `true`, "
                 "expected a number"},
      {shell::InvokeBody(Json{{"op", "close"}, {"height", Json::array()}}),
       invalid + "height` for command `tamvo_window_ctl`: invalid type: an array, expected a "
                 "number"},
      {shell::InvokeBody(std::vector<std::uint8_t>{1}),
       invalid + "op` for command `tamvo_window_ctl`: command tamvo_window_ctl expected a value "
                 "for key op but the IPC call used a bytes payload"},
      {shell::InvokeBody(Json{{"op", "Close"}}), "error: tamvo_window_ctl: unknown op"},
      {shell::InvokeBody(Json{{"op", ""}}), "error: tamvo_window_ctl: unknown op"},
  };
  for (const auto& c : cases) {
    const auto window = std::make_shared<FakeWindow>("main", "https://app.tamvo.example/");
    EXPECT_EQ(control(window, c.body), c.answer);
    EXPECT_EQ(window->operations(), Operations{}) << c.answer;
  }
  EXPECT_EQ(control(nullptr, shell::InvokeBody(Json::object())),
            "error: " + std::string(FakeCall::kWindowGone));
}

TEST(WindowCtlCommand, EachOpAsksItsOperationsAndAnswersNull) {
  const struct {
    Json body;
    Operations operations;
  } cases[] = {
      {{{"op", "size"}, {"width", 800}, {"height", 600.5}},
       {"set_fullscreen(false)", "unmaximize", "set_inner_size(800,600.5)", "center"}},
      {{{"op", "size"}},
       {"set_fullscreen(false)", "unmaximize", "set_inner_size(1280,800)", "center"}},
      {{{"op", "size"}, {"width", 100}, {"height", 1e6}},
       {"set_fullscreen(false)", "unmaximize", "set_inner_size(320,4320)", "center"}},
      {{{"op", "close"}, {"width", 5}}, {"close"}},
      {{{"op", "front"}}, {"show", "set_focus"}},
      {{{"op", "framed"}}, {"set_decorations(true)"}},
      {{{"op", "frameless"}}, {"set_decorations(false)"}},
      {{{"op", "maximize"}}, {"maximize"}},
      {{{"op", "fullscreen"}}, {"set_fullscreen(true)"}},
  };
  for (const auto& c : cases) {
    const auto window = std::make_shared<FakeWindow>("tamvo-game", "https://app.tamvo.example/");
    EXPECT_EQ(control(window, shell::InvokeBody(c.body)), "null") << c.body;
    EXPECT_EQ(window->operations(), c.operations) << c.body;
  }
}

// Leaving full screen, unmaximising, centring and showing may fail harmlessly; the operation
// that carries the op answers its failure.
TEST(WindowCtlCommand, OnlyTheOpsOwnOperationFailsIt) {
  const struct {
    const char* op;
    const char* failing;
    std::string answer;
  } cases[] = {
      {"size", "set_fullscreen", "null"},
      {"size", "unmaximize", "null"},
      {"size", "center", "null"},
      {"size", "set_inner_size", "error: broken"},
      {"front", "show", "null"},
      {"front", "set_focus", "error: broken"},
      {"close", "close", "error: broken"},
      {"framed", "set_decorations", "error: broken"},
      {"maximize", "maximize", "error: broken"},
      {"fullscreen", "set_fullscreen", "error: broken"},
  };
  for (const auto& c : cases) {
    const auto window = std::make_shared<FakeWindow>("main", "https://app.tamvo.example/");
    window->fail(c.failing, "broken");
    EXPECT_EQ(control(window, shell::InvokeBody(Json{{"op", c.op}})), c.answer)
        << c.op << " with " << c.failing << " failing";
  }
}

}  // namespace
}  // namespace tamvo::commands
