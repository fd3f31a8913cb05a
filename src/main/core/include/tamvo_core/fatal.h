// Fatal stops: start-up failures the application cannot survive.
#pragma once

#include <string_view>

namespace tamvo::core {

// Writes "<message>" or "<message>: <detail>" and a line feed to standard error, then aborts
// at once: no clean-up handlers run and no exit code is chosen.
[[noreturn]] void fatal_stop(std::string_view message, std::string_view detail = {});

}  // namespace tamvo::core
