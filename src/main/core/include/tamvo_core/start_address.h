// The address the main window's panel starts on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamvo::core {

// PANEL_URL, or the first argument exactly as typed when it parses as an https address whose
// host is the panel's host. Port, credentials, path, query and fragment are not compared. An
// argument that is not UTF-8 text is refused like any other unusable address.
std::string choose_start_address(std::optional<std::string_view> first_argument);

// The same from the process arguments (program name first; later arguments are ignored).
std::string choose_start_address(int argc, const char* const* argv);

}  // namespace tamvo::core
