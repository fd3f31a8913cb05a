// Progress lines of the shared sign-in on standard error: "[tamvo-signin] <message>". Messages
// are fixed texts and outcome words; no token or ticket is ever passed here.
#pragma once

#include <string_view>

namespace tamvo::app_signin {

void signin_log(std::string_view message);

}  // namespace tamvo::app_signin
