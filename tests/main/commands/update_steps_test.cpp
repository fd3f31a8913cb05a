// The update commands' bodies against a private TMPDIR.
#include "update_steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "test_support.h"
#include "update_folder.h"

namespace tamvo::commands {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

std::string wait_for_file(const std::string& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return read_file(path);
}

mode_t mode_of(const std::string& path) {
  struct stat s {};
  lstat(path.c_str(), &s);
  return s.st_mode & 07777;
}

class UpdateStepsTest : public ::testing::Test {
 protected:
  UpdateStepsTest() : tmpdir_("TMPDIR", tmp_.path()), folder_(tmp_.file("tamvo-update")) {}

  std::string begin(std::string_view name, std::optional<std::uint64_t> total = std::nullopt) {
    const base::Result<std::string> path = begin_update(slot_, name, total);
    return path.ok() ? path.value() : "error: " + path.error();
  }
  std::string chunk(std::string_view data) {
    const base::Result<UpdateProgress> p = append_update_piece(slot_, data);
    return p.ok() ? update_progress_json(p.value()) : "error: " + p.error();
  }
  std::string install() {
    const base::Result<std::string> path = start_update_installer(slot_);
    return path.ok() ? path.value() : "error: " + path.error();
  }

  TempDir tmp_;
  ScopedEnv tmpdir_;
  std::string folder_;
  UpdateSlot slot_;
};

TEST_F(UpdateStepsTest, DownloadsIntoAPrivateFolder) {
  EXPECT_EQ(begin("../../x/Setup 7.EXE", 6), folder_ + "/Setup7.EXE");
  EXPECT_EQ(mode_of(folder_), 0700u);
  EXPECT_EQ(read_file(folder_ + "/Setup7.EXE"), "");
  EXPECT_EQ(chunk("QUJD"), R"({"received":3,"total":6,"percent":50})");
  EXPECT_EQ(chunk(""), R"({"received":3,"total":6,"percent":50})");
  EXPECT_EQ(chunk("QUJD-"), "error: bad base64");
  EXPECT_EQ(chunk("REVG\n"), R"({"received":6,"total":6,"percent":100})");
  EXPECT_EQ(chunk("Rw=="), R"({"received":7,"total":6,"percent":100})");
  EXPECT_EQ(read_file(folder_ + "/Setup7.EXE"), "ABCDEFG");

  // A new begin starts over and truncates, also under the same name.
  EXPECT_EQ(begin("Setup7.EXE"), folder_ + "/Setup7.EXE");
  EXPECT_EQ(read_file(folder_ + "/Setup7.EXE"), "");
  EXPECT_EQ(chunk("QQ"), R"({"received":1,"total":0,"percent":-1})");
}

TEST_F(UpdateStepsTest, RefusesBadNamesBeforeTouchingTheDisk) {
  EXPECT_EQ(begin("...."), "error: bad installer name");
  EXPECT_EQ(begin("installer.tar.gz"), "error: unsupported installer kind");
  EXPECT_FALSE(fs::exists(folder_));
  EXPECT_EQ(chunk("QUJD"), "error: no download in progress");
  EXPECT_EQ(install(), "error: no download in progress");
}

TEST_F(UpdateStepsTest, CreatesMissingParentsOfTheTemporaryDirectory) {
  ScopedEnv nested("TMPDIR", tmp_.file("a/b/"));
  EXPECT_EQ(begin("x.deb"), tmp_.file("a/b/tamvo-update/x.deb"));
  EXPECT_EQ(mode_of(tmp_.file("a/b/tamvo-update")), 0700u);
}

// The answered paths are those of the folder: no doubled slash, also for TMPDIR "/".
TEST(UpdateFolderPath, JoinsTheTemporaryDirectoryLikeAPath) {
  const struct {
    const char* tmpdir;
    const char* folder;
  } cases[] = {{"/", "/tamvo-update"},
               {"/var/tmp", "/var/tmp/tamvo-update"},
               {"/var/tmp/", "/var/tmp/tamvo-update"},
               {"", "/tmp/tamvo-update"}};
  for (const auto& c : cases) {
    ScopedEnv tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(update_folder_path(), c.folder) << "TMPDIR=" << c.tmpdir;
  }
}

TEST_F(UpdateStepsTest, RefusesAFolderThatIsALink) {
  TempDir elsewhere;
  fs::create_directory_symlink(elsewhere.path(), folder_);
  EXPECT_EQ(begin("update.deb"), "error: update folder is a symbolic link");
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST_F(UpdateStepsTest, RefusesAFolderThatIsAFile) {
  write_file(folder_, "not a folder");
  EXPECT_EQ(begin("update.deb"), "error: Not a directory");
}

TEST_F(UpdateStepsTest, RefusesAFolderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
  fs::create_directory(folder_);
  ASSERT_EQ(chown(folder_.c_str(), 65534, 65534), 0);
  EXPECT_EQ(begin("update.deb"), "error: update folder is owned by another user");
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(UpdateStepsTest, TakesGroupAndOtherAccessFromAnOldFolder) {
  fs::create_directory(folder_);
  chmod(folder_.c_str(), 0777);
  EXPECT_EQ(begin("update.deb"), folder_ + "/update.deb");
  EXPECT_EQ(mode_of(folder_), 0700u);
}

TEST_F(UpdateStepsTest, NeverWritesThroughAPlantedLink) {
  const std::string victim = tmp_.file("victim");
  write_file(victim, "precious");
  fs::create_directory(folder_);
  fs::create_symlink(victim, folder_ + "/update.deb");

  EXPECT_EQ(begin("update.deb"), folder_ + "/update.deb");
  EXPECT_FALSE(fs::is_symlink(folder_ + "/update.deb"));
  EXPECT_EQ(chunk("QUJD"), R"({"received":3,"total":0,"percent":-1})");

  // A link put in place of the download later is not followed either.
  fs::remove(folder_ + "/update.deb");
  fs::create_symlink(victim, folder_ + "/update.deb");
  EXPECT_EQ(chunk("QUJD"), "error: Too many levels of symbolic links");
  EXPECT_EQ(install(), "error: incomplete download");
  EXPECT_EQ(read_file(victim), "precious");
}

TEST_F(UpdateStepsTest, AFifoInPlaceOfTheDownloadIsAnsweredAtOnce) {
  begin("update.deb");
  fs::remove(folder_ + "/update.deb");
  ASSERT_EQ(mkfifo((folder_ + "/update.deb").c_str(), 0600), 0);
  EXPECT_EQ(chunk("QUJD"), "error: No such device or address");
  EXPECT_EQ(install(), "error: incomplete download");
}

TEST_F(UpdateStepsTest, ChunkAfterTheFileVanishedAnswersTheSystemsDescription) {
  begin("update.deb");
  fs::remove(folder_ + "/update.deb");
  EXPECT_EQ(chunk("QUJD"), "error: No such file or directory");
  EXPECT_FALSE(fs::exists(folder_ + "/update.deb")) << "append never creates the file";
}

TEST_F(UpdateStepsTest, InstallChecksCompletenessAndTheAnnouncedTotal) {
  begin("update.deb", 100);
  EXPECT_EQ(install(), "error: incomplete download") << "empty file";
  chunk(std::string(64, 'A'));  // 48 bytes
  EXPECT_EQ(install(), "error: size mismatch");
  write_file(folder_ + "/update.deb", "changed behind the application's back");
  EXPECT_EQ(install(), "error: incomplete download");
}

TEST_F(UpdateStepsTest, StartsAnAppImageFromTheCheckedFileWithMode0755) {
  const std::string marker = tmp_.file("ran");
  const std::string script = "#!/bin/sh\necho \"ran $#\" > '" + marker + "'\n";
  begin("Tamvo.AppImage", script.size());
  chunk(testing::base64_encode(script));
  EXPECT_EQ(install(), folder_ + "/Tamvo.AppImage");
  EXPECT_EQ(wait_for_file(marker), "ran 0\n");
  EXPECT_EQ(mode_of(folder_ + "/Tamvo.AppImage"), 0755u);
}

TEST_F(UpdateStepsTest, ADebGoesToTheDesktopOpener) {
  TempDir bin;
  const std::string record = tmp_.file("opened");
  write_file(bin.file("xdg-open"), "#!/bin/sh\nprintf '%s|' \"$@\" > '" + record + "'\n", 0755);
  ScopedEnv path("PATH", bin.path() + ":" + std::getenv("PATH"));
  begin("update.deb");
  chunk("QUJD");
  EXPECT_EQ(install(), folder_ + "/update.deb");
  EXPECT_EQ(wait_for_file(record), folder_ + "/update.deb|");
  EXPECT_EQ(mode_of(folder_ + "/update.deb") & 0111, 0u) << "only AppImages are made executable";
}

TEST_F(UpdateStepsTest, AnInstallerThatCannotStartIsReported) {
  begin("setup.exe");
  chunk("TVo=");  // the file is not executable
  EXPECT_EQ(install(), "error: Failed to start installer: Permission denied");
}

TEST_F(UpdateStepsTest, PathsAreAnsweredAsUtf8WithReplacement) {
  ScopedEnv odd("TMPDIR", tmp_.file("caf\xe9"));
  EXPECT_EQ(begin("x.deb"), tmp_.path() + "/caf\uFFFD/tamvo-update/x.deb");
  EXPECT_TRUE(fs::exists(tmp_.file("caf\xe9/tamvo-update/x.deb")));
  chunk("QUJD");
  EXPECT_EQ(chunk(""), R"({"received":3,"total":0,"percent":-1})");
}

TEST_F(UpdateStepsTest, APoisonedSlotRefusesEveryCommand) {
  try {
    auto fields = slot_.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(begin("update.deb"), "error: state poisoned");
  EXPECT_EQ(chunk("QUJD"), "error: state poisoned");
  EXPECT_EQ(install(), "error: state poisoned");
}

}  // namespace
}  // namespace tamvo::commands
