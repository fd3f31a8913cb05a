// The blocking work of the sign-in commands. Each job builds its own configuration for the
// given shared directory, writes its log line and gives success with a boolean or failure with
// an outcome word.
#pragma once

#include <string>

#include "outcomes.h"

namespace tamvo::app_signin {

// The page's access token -> ticket -> new shared record ("mint: ..." lines).
JobResult run_mint_job(std::string shared_dir, std::string access);

// A one-time ticket -> new shared record ("adopt: ..." lines).
JobResult run_adopt_job(std::string shared_dir, std::string ticket);

// Sign-out everywhere ("forget: ..." lines): true when a record existed and was removed.
JobResult run_forget_job(std::string shared_dir);

}  // namespace tamvo::app_signin
