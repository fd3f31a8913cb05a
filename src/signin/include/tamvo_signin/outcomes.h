// Outcome words of the shared sign-in, as the log and the pages see them.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "net/sign_out.h"
#include "net/signin_client.h"

namespace tamvo::app_signin {

// Why the start-up hand-off did not happen.
enum class StartOutcome { NoRecord, Refused, Offline, Busy, NoVault };

// "no-record", "refused", "offline", "busy", "no-vault".
std::string_view start_outcome_word(StartOutcome outcome);

// A failed refresh or ticket request at start-up: refused by the platform, or offline.
StartOutcome start_outcome_of(signin::NetError error);

// A failed request inside a sign-in job: Refused, or Other "unavailable" / "bad-reply".
signin::SigninError signin_error_of(signin::NetError error);

// What a sign-in job gives: success with a boolean, or failure with its outcome word.
using JobResult = base::Result<bool>;

}  // namespace tamvo::app_signin
