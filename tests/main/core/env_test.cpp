#include "env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tamvo::core {
namespace {

TEST(SetEnvFlag, SetsOneAndReplacesAnyValue) {
  ::unsetenv("TAMVO_TEST_FLAG");
  set_env_flag("TAMVO_TEST_FLAG");
  EXPECT_EQ(read_env_utf8("TAMVO_TEST_FLAG"), "1");
  ::setenv("TAMVO_TEST_FLAG", "0", 1);
  set_env_flag("TAMVO_TEST_FLAG");
  EXPECT_EQ(read_env_utf8("TAMVO_TEST_FLAG"), "1");
  ::unsetenv("TAMVO_TEST_FLAG");
}

TEST(SetEnvFlagDeathTest, BadNamesAreFatalAndNameTheVariable) {
  using namespace std::string_literals;
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the web engine's library starts a thread
  EXPECT_DEATH(set_env_flag("BAD\0NAME"s), "failed to set environment variable `BAD");
  EXPECT_DEATH(set_env_flag("A=B"), "failed to set environment variable `A=B`: Invalid argument");
  EXPECT_DEATH(set_env_flag(""), "failed to set environment variable ``");
}

TEST(ReadEnv, AbsentEmptyAndNonUtf8) {
  ::unsetenv("TAMVO_TEST_VALUE");
  EXPECT_FALSE(env_present("TAMVO_TEST_VALUE"));
  EXPECT_EQ(read_env_utf8("TAMVO_TEST_VALUE"), std::nullopt);

  ::setenv("TAMVO_TEST_VALUE", "", 1);
  EXPECT_TRUE(env_present("TAMVO_TEST_VALUE"));
  EXPECT_EQ(read_env_utf8("TAMVO_TEST_VALUE"), "");

  ::setenv("TAMVO_TEST_VALUE", "fa_IR.\xff", 1);
  EXPECT_TRUE(env_present("TAMVO_TEST_VALUE"));
  EXPECT_EQ(read_env_utf8("TAMVO_TEST_VALUE"), std::nullopt);
  ::unsetenv("TAMVO_TEST_VALUE");
}

}  // namespace
}  // namespace tamvo::core
