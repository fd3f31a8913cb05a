// The platform's session hand-off address and the percent-encoding of its query values.
#pragma once

#include <string>
#include <string_view>

namespace tamvo::signin {

// Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as "%" and two upper-case hex digits.
std::string percent_encode(std::string_view text);

// PLATFORM_ORIGIN + "/api/sso/session?ticket=" + encoded ticket + "&next=" + encoded next path.
std::string handoff_url(std::string_view ticket, std::string_view next_path);

}  // namespace tamvo::signin
