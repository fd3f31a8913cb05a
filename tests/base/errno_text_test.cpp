// errno values read as the C library words them.
#include "base/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace base {
namespace {

TEST(ErrnoText, IsTheCLibrarysText) {
  EXPECT_EQ(errno_text(ENOENT), "No such file or directory");
  EXPECT_EQ(errno_text(EACCES), "Permission denied");
  EXPECT_EQ(errno_text(123456), "Unknown error 123456");
}

}  // namespace
}  // namespace base
