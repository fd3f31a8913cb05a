// Runs with LD_LIBRARY_PATH naming a folder whose libcurl.so.4 has none of libcurl's
// functions, as a broken or foreign installation would have it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/signin_client.h"

namespace tamvo::signin {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

TEST(BrokenCurl, EveryRequestIsUnavailableAndTheCauseIsWrittenOnce) {
  const std::string bearer = "token";
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    SigninClient client = signin_client("https://127.0.0.1:1", "");
    for (int j = 0; j < 2; ++j) {
      const auto reply = client.post_json("/api/sso/ticket", "{}", &bearer, true);
      ASSERT_FALSE(reply);
      EXPECT_EQ(reply.error(), NetError::Unavailable);
    }
  }
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_THAT(written, StartsWith("tamvo: cannot load libcurl.so.4: "));
  EXPECT_THAT(written, HasSubstr("undefined symbol: curl_global_init"));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
}

}  // namespace
}  // namespace tamvo::signin
