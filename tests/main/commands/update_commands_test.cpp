// The update handlers on fake calls sharing one slot, against a private TMPDIR and a recording
// "xdg-open" first on PATH.
#include "update_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fake_call.h"
#include "test_support.h"
#include "update_slot.h"

namespace tamvo::commands {
namespace {

using shell::Json;
using tamvo::testing::FakeCall;
using tamvo::testing::text_of;
using Events = std::vector<std::pair<std::string, std::string>>;

class UpdateCommandsTest : public ::testing::Test {
 protected:
  UpdateCommandsTest()
      : tmpdir_("TMPDIR", tmp_.path()),
        path_("PATH", tmp_.path() + ":" + std::getenv("PATH")),
        folder_(tmp_.file("tamvo-update")) {
    testing::write_file(tmp_.file("xdg-open"), "#!/bin/sh\n", 0755);
  }

  // A call that shares this test's slot.
  FakeCall call(std::string command, const Json& body) {
    FakeCall made(std::move(command), body);
    made.manage(slot_);
    return made;
  }

  testing::TempDir tmp_;
  testing::ScopedEnv tmpdir_;
  testing::ScopedEnv path_;
  std::string folder_;
  std::shared_ptr<UpdateSlot> slot_ = std::make_shared<UpdateSlot>();
};

TEST_F(UpdateCommandsTest, WithoutTheSlotNothingGoesOn) {
  EXPECT_EQ(text_of(tamvo_update_begin(FakeCall("tamvo_update_begin", Json::object()))),
            "error: update state missing");
  EXPECT_EQ(text_of(tamvo_update_chunk(FakeCall("tamvo_update_chunk", Json{{"data", "QUJD"}}))),
            "error: update state missing");
  EXPECT_EQ(text_of(tamvo_update_install(FakeCall("tamvo_update_install", Json()))),
            "error: update state missing");
}

TEST_F(UpdateCommandsTest, BadArgumentsAnswerTheirTexts) {
  const std::string invalid = "error: invalid args `";
  const struct {
    core::Answer (*handler)(const core::Call&);
    const char* command;
    Json body;
    std::string answer;
  } cases[] = {
      {tamvo_update_begin, "tamvo_update_begin", Json::object(),
       invalid + "filename` for command `tamvo_update_begin`: command tamvo_update_begin missing "
                 "required key filename"},
      {tamvo_update_begin,
       "tamvo_update_begin",
       {{"filename", "x.deb"}, {"total", -1}},
       invalid + "total` for command `tamvo_update_begin`: invalid value: integer `-1`, expected "
                 "a non-negative integer"},
      {tamvo_update_begin,
       "tamvo_update_begin",
       {{"filename", "x.deb"}, {"total", "3"}},
       invalid + "total` for command `tamvo_update_begin`: invalid type: a string, expected a "
                 "non-negative integer"},
      {tamvo_update_chunk, "tamvo_update_chunk", Json::object(),
       invalid + "data` for command `tamvo_update_chunk`: command tamvo_update_chunk missing "
                 "required key data"},
      {tamvo_update_chunk,
       "tamvo_update_chunk",
       {{"data", 65}},
       invalid + "data` for command `tamvo_update_chunk`: invalid type: integer `65`, expected "
                 "a string"},
  };
  for (const auto& c : cases) {
    const FakeCall made = call(c.command, c.body);
    EXPECT_EQ(text_of(c.handler(made)), c.answer);
    EXPECT_EQ(made.events, Events{});
  }
  EXPECT_FALSE(std::filesystem::exists(folder_)) << "nothing begun";
}

TEST_F(UpdateCommandsTest, DownloadsReportsProgressAndEndsAfterTheInstallerStarts) {
  const std::string path = folder_ + "/tamvo.deb";
  EXPECT_EQ(text_of(tamvo_update_begin(
                call("tamvo_update_begin", Json{{"filename", "../tamvo.deb"}, {"total", 3}}))),
            Json(path).dump());

  const FakeCall chunk = call("tamvo_update_chunk", Json{{"data", "QUJD"}});
  EXPECT_EQ(text_of(tamvo_update_chunk(chunk)), "3");
  EXPECT_EQ(chunk.events,
            (Events{{"tamvo://update-progress", R"({"received":3,"total":3,"percent":100})"}}));
  const FakeCall bad_piece = call("tamvo_update_chunk", Json{{"data", "QU!D"}});
  EXPECT_EQ(text_of(tamvo_update_chunk(bad_piece)), "error: bad base64");
  EXPECT_EQ(bad_piece.events, Events{});

  const FakeCall install = call("tamvo_update_install", Json());
  EXPECT_EQ(text_of(tamvo_update_install(install)), Json(path).dump());
  EXPECT_EQ(install.exits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(900)});
}

TEST_F(UpdateCommandsTest, AFailedInstallLeavesTheApplicationRunning) {
  (void)tamvo_update_begin(
      call("tamvo_update_begin", Json{{"filename", "tamvo.deb"}, {"total", 9}}));
  (void)tamvo_update_chunk(call("tamvo_update_chunk", Json{{"data", "QUJD"}}));
  const FakeCall install = call("tamvo_update_install", Json());
  EXPECT_EQ(text_of(tamvo_update_install(install)), "error: size mismatch");
  EXPECT_TRUE(install.exits.empty());
}

}  // namespace
}  // namespace tamvo::commands
