// The switch "TAMVO_SHARED_SIGNIN": only a value that trims to "0" turns the shared sign-in off.
#pragma once

#include <optional>
#include <string>

namespace tamvo::app_signin {

// True unless TAMVO_SHARED_SIGNIN, trimmed, is "0". Read anew on every call.
bool shared_signin_enabled();

inline constexpr const char* kSwitchVariable = "TAMVO_SHARED_SIGNIN";

// The switch for a value of the variable: nullopt when it is absent or not UTF-8.
bool switch_enables(const std::optional<std::string>& value);

}  // namespace tamvo::app_signin
