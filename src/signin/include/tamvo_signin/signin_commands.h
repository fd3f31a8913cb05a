// The page commands of the shared sign-in. "tamvo_signin_state" runs inline, with its key-ring
// read; the others run as tasks, whose key-ring, file and network work goes to the blocking pool.
#pragma once

#include "command_row.h"

namespace tamvo::app_signin {

void tamvo_signin_mint(const core::Call& call, shell::Responder responder);
void tamvo_signin_share(const core::Call& call, shell::Responder responder);
core::Answer tamvo_signin_state(const core::Call& call);
void tamvo_signin_forget(const core::Call& call, shell::Responder responder);
void tamvo_signin_forget_here(const core::Call& call, shell::Responder responder);

inline constexpr core::CommandRow kSigninCommands[] = {
    {"tamvo_signin_mint", tamvo_signin_mint},
    {"tamvo_signin_share", tamvo_signin_share},
    {"tamvo_signin_state", tamvo_signin_state},
    {"tamvo_signin_forget", tamvo_signin_forget},
    {"tamvo_signin_forget_here", tamvo_signin_forget_here},
};

}  // namespace tamvo::app_signin
