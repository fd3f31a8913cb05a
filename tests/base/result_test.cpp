// The result type in its value and void forms, and with one type on both sides.
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace base {
namespace {

struct Problem {
  int code;
};

// Both returns convert implicitly: failure() marks the Problem as the error side, and the bare
// pointer becomes the value.
Result<std::unique_ptr<int>, Problem> make(bool succeed) {
  if (!succeed) return failure(Problem{7});
  return std::make_unique<int>(42);
}

TEST(Result, CarriesAValueOrAnError) {
  auto made = make(true);
  ASSERT_TRUE(made.ok());
  EXPECT_TRUE(static_cast<bool>(made));
  // The first star reaches the held pointer, the second the int behind it.
  EXPECT_EQ(**made, 42);
  EXPECT_EQ(*made.value(), 42);
  // The int now belongs to taken, so the check below reads it there and no longer through made.
  const std::unique_ptr<int> taken = std::move(made).value();  // move-only values move out
  EXPECT_EQ(*taken, 42);

  const auto failed = make(false);
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().code, 7);
}

TEST(Result, TellsValueFromErrorOfTheSameType) {
  const Result<std::string, std::string> value = std::string("text");
  // With std::string on both sides the type cannot tell them apart; the failure() wrapper does,
  // and it also lets a string literal become the std::string error.
  const Result<std::string, std::string> error = failure("reason");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "text");
  EXPECT_EQ(value->size(), 4u);
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error(), "reason");
}

TEST(Result, VoidFormIsOkUntilFailed) {
  // There is no value to pass in, so default construction is the success state.
  const Result<void, std::string> done;
  EXPECT_TRUE(done.ok());
  const Result<void, std::string> failed = failure(std::string("no"));
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no");
}

}  // namespace
}  // namespace base
