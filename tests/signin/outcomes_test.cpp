/*
 * Pins the words that stand for sign-in outcomes and the mapping from request errors onto them.
 */
#include "outcomes.h"

#include <gtest/gtest.h>

namespace tamvo::app_signin {
namespace {

using signin::NetError;

TEST(StartOutcome, Words) {
  EXPECT_EQ(start_outcome_word(StartOutcome::NoRecord), "no-record");
  EXPECT_EQ(start_outcome_word(StartOutcome::Refused), "refused");
  EXPECT_EQ(start_outcome_word(StartOutcome::Offline), "offline");
  EXPECT_EQ(start_outcome_word(StartOutcome::Busy), "busy");
  EXPECT_EQ(start_outcome_word(StartOutcome::NoVault), "no-vault");
}

// At start, a malformed reply counts as offline just like an unreachable server; only an explicit
// refusal is kept apart.
TEST(StartOutcome, OnlyARefusalIsNotOffline) {
  EXPECT_EQ(start_outcome_of(NetError::Refused), StartOutcome::Refused);
  EXPECT_EQ(start_outcome_of(NetError::Unavailable), StartOutcome::Offline);
  EXPECT_EQ(start_outcome_of(NetError::BadReply), StartOutcome::Offline);
}

// Here the three errors stay distinct, unlike at start, so a bad reply keeps its own word.
TEST(JobOutcome, RequestFailuresBecomeSigninErrors) {
  EXPECT_EQ(signin_error_of(NetError::Refused).kind, signin::SigninError::Kind::Refused);
  EXPECT_EQ(signin_error_of(NetError::Refused).word(), "refused");
  EXPECT_EQ(signin_error_of(NetError::Unavailable).word(), "unavailable");
  EXPECT_EQ(signin_error_of(NetError::BadReply).word(), "bad-reply");
}

}  // namespace
}  // namespace tamvo::app_signin
