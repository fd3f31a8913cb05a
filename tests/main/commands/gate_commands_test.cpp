// The own-page gates and the new-instance command, on fake calls.
#include "gate_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fake_call.h"

namespace tamvo::commands {
namespace {

using shell::Json;
using tamvo::testing::FakeCall;
using tamvo::testing::FakeWindow;
using tamvo::testing::text_of;

// The address that passes; the refused cases differ from it in the scheme, the host or the
// window's label.
constexpr const char* kOwnPage = "https://app.tamvo.example/app/brevanta?standalone=1";

// Each case runs the gate under two command names and then the ready command on one window.
// Another port, path and fragment still pass, while another label, plain http or the tamvo scheme
// is refused, each command putting its own prefix before the reason. Without a window both answer
// that it is gone, even though the address in that row would pass.
TEST(GateCommands, OnlyTheOwnPageInTheMainWindowPassesAndIsShown) {
  const std::string gone = "error: " + std::string(FakeCall::kWindowGone);
  const struct {
    const char* label;  // null: the window is gone
    const char* url;
    std::string gate;
    std::string ready;
  } cases[] = {
      {"main", kOwnPage, "null", "null"},
      {"main", "https://app.tamvo.example:8443/other#x", "null", "null"},
      {"tamvo-game", kOwnPage, "error: gate: not the application's own page",
       "error: ready: not the application's own page"},
      {"main", "http://app.tamvo.example/app/brevanta",
       "error: gate: not the application's own page",
       "error: ready: not the application's own page"},
      {"main", "tamvo://localhost/index.html", "error: gate: not the application's own page",
       "error: ready: not the application's own page"},
      {nullptr, kOwnPage, gone, gone},
  };
  for (const auto& c : cases) {
    // One window serves all three calls of a case, so its list of operations adds up over them.
    const auto window = c.label ? std::make_shared<FakeWindow>(c.label, c.url) : nullptr;
    // Both names go to the same function, whose answer must not depend on the name that the call
    // carries.
    for (const char* command : {"tamvo_gate_open", "tamvo_gate_show"}) {
      EXPECT_EQ(text_of(tamvo_gate_open(FakeCall(command, Json(), window))), c.gate) << c.url;
    }
    EXPECT_EQ(text_of(tamvo_app_ready(FakeCall("tamvo_app_ready", Json(), window))), c.ready)
        << c.url;
    if (window) {
      // A passing case records two shows, one for each gate name, and the ready call adds none. A
      // refused case must leave the window untouched.
      const std::vector<std::string> shown =
          c.gate == "null" ? std::vector<std::string>{"show", "show"} : std::vector<std::string>{};
      EXPECT_EQ(window->operations(), shown) << c.url;
    }
  }
}

TEST(GateCommands, AWindowThatWillNotShowAnswersItsError) {
  const auto window = std::make_shared<FakeWindow>("main", kOwnPage);
  // The fake's show now fails with this text, and the command has to pass it on as its error and
  // not answer null.
  window->fail("show", "window `main` no longer exists");
  EXPECT_EQ(text_of(tamvo_gate_open(FakeCall("tamvo_gate_open", Json(), window))),
            "error: window `main` no longer exists");
}

// Only refusals: a started instance would be this test program.
TEST(OpenAppWindow, RefusesBadArgumentsAndForeignAddresses) {
  const std::string invalid = "error: invalid args `url` for command `tamvo_open_app_window`: ";
  // The inner braces around the address in the third row make a one-element array, hence the
  // answer about an array. The bytes payload has no keys at all and gets a message of its own.
  const struct {
    shell::InvokeBody body;
    std::string answer;
  } cases[] = {
      {shell::InvokeBody(Json::object()),
       invalid + "command tamvo_open_app_window missing required key url"},
      {shell::InvokeBody(Json{{"url", nullptr}}),
       invalid + "invalid type: null, expected a string"},
      {shell::InvokeBody(Json{{"url", {"https://app.tamvo.example/"}}}),
       invalid + "invalid type: an array, expected a string"},
      {shell::InvokeBody(std::vector<std::uint8_t>{}),
       invalid + "command tamvo_open_app_window expected a value for key url but the IPC call "
                 "used a bytes payload"},
      {shell::InvokeBody(Json{{"url", "/app/brevanta"}}), "error: bad address"},
      {shell::InvokeBody(Json{{"url", "https://app.tamvo.example.evil.example/"}}),
       "error: foreign host refused"},
      {shell::InvokeBody(Json{{"url", "wss://app.tamvo.example/"}}), "error: foreign host refused"},
  };
  // The last three rows get past the argument check. A relative address cannot be parsed and is a
  // bad address. A host that merely begins with the application's host is foreign, and so is the
  // right host under wss, so the scheme counts in that check too.
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(tamvo_open_app_window(FakeCall("tamvo_open_app_window", c.body))), c.answer);
  }
}

}  // namespace
}  // namespace tamvo::commands
