/*
 * Checks how the shared directory's path is derived from the environment and when creating that
 * directory is allowed. The name tests fix the hash of the home path, the environment test fixes
 * which variable wins, and the creation tests work on real temporary directories whose permissions
 * decide the outcome.
 */
#include "net/shared_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "test_dirs.h"

namespace tamvo::signin {
namespace {

using tamvo::testing::ScopedEnv;
using tamvo::testing::TempDir;

// The empty string leaves the FNV-1a offset basis cbf29ce484222325 unchanged, and its low 32 bits
// give the suffix 84222325.
TEST(SharedDirName, HashesHomeWithTheLow32BitsOfFnv1a64) {
  EXPECT_EQ(shared_dir_name("/home/user"), "tamvo-signin-09ba673d");
  EXPECT_EQ(shared_dir_name("/root"), "tamvo-signin-d5b83f0a");
  EXPECT_EQ(shared_dir_name(""), "tamvo-signin-84222325");
  EXPECT_EQ(shared_dir_name("/home/\xFF"), "tamvo-signin-84222325");  // not UTF-8: empty
}

TEST(SharedDir, FollowsTheEnvironment) {
  struct Case {
    const char* own;
    const char* runtime;
    const char* tmpdir;
    const char* home;
    std::string expected;
  };
  // A non-empty TAMVO_SIGNIN_DIR is used as it stands, with no hashed name added. Next comes
  // XDG_RUNTIME_DIR, then TMPDIR, then /tmp. Empty counts as unset for the first two, but an empty
  // TMPDIR is honoured and gives a relative path.
  const Case cases[] = {
      {"/srv/x", "/run/user/1000", nullptr, "/home/user", "/srv/x"},
      {"", "/run/user/1000", nullptr, "/home/user", "/run/user/1000/tamvo-signin-09ba673d"},
      {nullptr, "/run/user/1000/", nullptr, "/root", "/run/user/1000/tamvo-signin-d5b83f0a"},
      {nullptr, "", nullptr, "/home/user", "/tmp/tamvo-signin-09ba673d"},
      {nullptr, nullptr, nullptr, nullptr, "/tmp/tamvo-signin-84222325"},
      {nullptr, nullptr, "/var/tmp", "/root", "/var/tmp/tamvo-signin-d5b83f0a"},
      {nullptr, nullptr, "", "/root", "tamvo-signin-d5b83f0a"},  // TMPDIR set but empty
  };
  for (const auto& c : cases) {
    ScopedEnv own("TAMVO_SIGNIN_DIR", c.own);
    ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    ScopedEnv tmpdir("TMPDIR", c.tmpdir);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(shared_dir(), c.expected) << c.expected;
  }
}

TEST(CreateSharedDir, MakesMissingParents) {
  TempDir temp;
  const std::string dir = temp.file("a/b/c");
  ASSERT_TRUE(create_shared_dir(dir));
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(create_shared_dir(dir));  // existing is fine
}

TEST(CreateSharedDir, FailsBelowARegularFile) {
  TempDir temp;
  tamvo::testing::write_file(temp.file("file"), "x");
  const auto created = create_shared_dir(temp.file("file/sub"));
  ASSERT_FALSE(created);
  EXPECT_FALSE(created.error().empty());
  // The path itself being a regular file fails as well, not just a path below one.
  EXPECT_FALSE(create_shared_dir(temp.file("file")));
}

// In a folder that everybody may write to, a directory someone else made first, or a link
// planted in its place, must not be used.
TEST(CreateSharedDir, RefusesForeignDirectoriesInSharedTemporaryFolders) {
  TempDir temp;
  // Mode 01777 is that of /tmp: anybody may create entries, and the sticky bit limits who may
  // remove them.
  ASSERT_EQ(chmod(temp.path().c_str(), 01777), 0);
  TempDir elsewhere;

  const std::string link = temp.file("tamvo-signin-link");
  ASSERT_EQ(symlink(elsewhere.path().c_str(), link.c_str()), 0);
  EXPECT_FALSE(create_shared_dir(link));
  // A trailing slash makes the system resolve the link, so a check on the path as given would see
  // the target directory.
  EXPECT_FALSE(create_shared_dir(link + "/"));

  const std::string own = temp.file("tamvo-signin-own");
  EXPECT_TRUE(create_shared_dir(own));

  if (geteuid() == 0) {  // only root can hand a directory to another user
    const std::string foreign = temp.file("tamvo-signin-foreign");
    ASSERT_EQ(mkdir(foreign.c_str(), 0777), 0);
    ASSERT_EQ(chown(foreign.c_str(), 12345, 12345), 0);
    EXPECT_FALSE(create_shared_dir(foreign));
  }
}

// The counterpart of the link refused above: with mode 0700 no other ordinary user could have
// planted it.
TEST(CreateSharedDir, AcceptsALinkInAPrivateFolder) {
  TempDir temp;
  ASSERT_EQ(chmod(temp.path().c_str(), 0700), 0);
  TempDir target;
  const std::string link = temp.file("link");
  ASSERT_EQ(symlink(target.path().c_str(), link.c_str()), 0);
  EXPECT_TRUE(create_shared_dir(link));
}

}  // namespace
}  // namespace tamvo::signin
