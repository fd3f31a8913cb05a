// The page commands of the shared sign-in. "tamvo_signin_state" runs inline, with its key-ring
// read; the others run as tasks, whose key-ring, file and network work goes to the blocking pool.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

void tamvo_signin_mint(shell::Invoke call);
void tamvo_signin_share(shell::Invoke call);
void tamvo_signin_state(shell::Invoke call);
void tamvo_signin_forget(shell::Invoke call);
void tamvo_signin_forget_here(shell::Invoke call);

inline constexpr CommandRow kSigninCommands[] = {
    {"tamvo_signin_mint", tamvo_signin_mint, Runs::Task},
    {"tamvo_signin_share", tamvo_signin_share, Runs::Task},
    {"tamvo_signin_state", tamvo_signin_state, Runs::Inline},
    {"tamvo_signin_forget", tamvo_signin_forget, Runs::Task},
    {"tamvo_signin_forget_here", tamvo_signin_forget_here, Runs::Task},
};

}  // namespace tamvo::commands
