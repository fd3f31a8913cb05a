// "tamvo_open_window" against a fake application's windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_call.h"
#include "panel_window_settings.h"
#include "prelude.h"
#include "window_commands.h"

namespace tamvo::commands {
namespace {

using shell::Json;
using tamvo::testing::FakeCall;
using tamvo::testing::FakeWindow;
using tamvo::testing::task_answer;
using Operations = std::vector<std::string>;

// Also the normal form that the mixed-case address in the build test has to come out as.
constexpr const char* kPanelPage = "https://app.tamvo.example/app/brevanta/battle.html";

// Rows with a missing or wrongly typed argument are answered with that argument's name; the others
// have valid arguments and fail on the address. The expected texts are complete, so a change of
// wording in the argument reader shows up here.
TEST(OpenWindowCommand, BadArgumentsAndForeignAddressesOpenNothing) {
  const std::string invalid = "error: invalid args `";
  const struct {
    Json body;
    std::string answer;
  } cases[] = {
      {Json::object(), invalid + "url` for command `tamvo_open_window`: command "
                                 "tamvo_open_window missing required key url"},
      {{{"url", kPanelPage}, {"width", "wide"}},
       invalid + "width` for command `tamvo_open_window`: invalid type: a string, expected a "
                 "number"},
      {{{"url", kPanelPage}, {"height", Json::object()}},
       invalid + "height` for command `tamvo_open_window`: invalid type: an object, expected a "
                 "number"},
      {{{"url", kPanelPage}, {"label", 7}},
       invalid + "label` for command `tamvo_open_window`: invalid type: integer `7`, expected a "
                 "string"},
      {{{"url", kPanelPage}, {"title", false}},
       invalid + "title` for command `tamvo_open_window`: invalid type: boolean `false`, "
                 "expected a string"},
      // Every argument is read before the address is checked.
      {{{"url", "not an address"}, {"title", 1.5}},
       invalid + "title` for command `tamvo_open_window`: invalid type: floating point `1.5`, "
                 "expected a string"},
      {{{"url", "not an address"}}, "error: tamvo_open_window: bad address"},
      {{{"url", "http://app.tamvo.example/app/brevanta"}},
       "error: tamvo_open_window: foreign host refused"},
      {{{"url", "https://tamvo.example/"}}, "error: tamvo_open_window: foreign host refused"},
  };
  for (const auto& c : cases) {
    const FakeCall call("tamvo_open_window", c.body);
    EXPECT_EQ(task_answer(tamvo_open_window, call), c.answer) << c.body;
    // A refusal must also have no effect: builds records the window settings that the command
    // asked for, and it has to stay empty.
    EXPECT_TRUE(call.builds.empty()) << c.body;
  }
}

// The address arrives with an upper-case scheme, a mixed-case host and port 443, the default of
// https. The window must get it in lower case and without the port, with the path unchanged.
TEST(OpenWindowCommand, BuildsAFocusedPanelWindowOnTheNormalisedAddress) {
  const FakeCall call("tamvo_open_window",
                      Json{{"url", "HTTPS://App.Tamvo.Example:443/app/brevanta/battle.html"},
                           {"label", "battle 1!"},
                           {"width", 100},
                           {"height", nullptr}});
  EXPECT_EQ(task_answer(tamvo_open_window, call), "null");

  ASSERT_EQ(call.builds.size(), 1u);
  const shell::WindowSettings& built = call.builds[0];
  // The space and the exclamation mark of "battle 1!" are dropped, and the window is then
  // registered under the cleaned label.
  EXPECT_EQ(built.label, "battle1");
  EXPECT_EQ(std::get<shell::ExternalPage>(built.page).url, kPanelPage);
  // No title was passed, so the default one is used.
  EXPECT_EQ(built.title, kDefaultWindowTitle);
  // The requested width of 100 comes out as 480. The null height is no type error but counts as
  // absent and gives 800.
  EXPECT_EQ(built.width, 480);
  EXPECT_EQ(built.height, 800);
  EXPECT_TRUE(built.focused);
  // Comparing whole vectors proves that the panel script is there and that no other script is.
  EXPECT_EQ(built.init_scripts, std::vector<std::string>{core::panel_window_init_script()});
  // A newly built window is only focused; the separate show belongs to the case of a window that
  // is already open.
  EXPECT_EQ(call.windows.at("battle1")->operations(), Operations{"set_focus"});
}

TEST(OpenWindowCommand, AnOpenLabelIsBroughtToTheFront) {
  // No label is passed, so the command falls back to "tamvo-game", the label under which the open
  // window is registered below.
  const FakeCall call("tamvo_open_window", Json{{"url", kPanelPage}, {"title", "again"}});
  const auto open = std::make_shared<FakeWindow>("tamvo-game", kPanelPage);
  open->fail("show", "hidden for good");  // errors of show and focus leave it as it is
  call.windows.emplace("tamvo-game", open);
  EXPECT_EQ(task_answer(tamvo_open_window, call), "null");
  EXPECT_TRUE(call.builds.empty());
  // The list holds the failed show as well, so the fake records attempts. It proves that set_focus
  // is still tried after the failure, and the answer above stays null.
  EXPECT_EQ(open->operations(), (Operations{"show", "set_focus"}));
}

TEST(OpenWindowCommand, AFailedBuildAnswersItsError) {
  FakeCall call("tamvo_open_window", Json{{"url", kPanelPage}, {"title", ""}});
  // Has to be set before the command runs, since the fake hands this text back in place of a
  // window.
  call.build_error = "the application's event loop is not running";
  EXPECT_EQ(task_answer(tamvo_open_window, call),
            "error: the application's event loop is not running");
  // The settings are recorded even though the build fails, so the title can still be checked: only
  // a missing title is replaced by the default.
  ASSERT_EQ(call.builds.size(), 1u);
  EXPECT_EQ(call.builds[0].title, "");  // an empty title is kept
}

}  // namespace
}  // namespace tamvo::commands
