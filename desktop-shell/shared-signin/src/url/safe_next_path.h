// The "next" path of the hand-off address: a path on the platform's own origin.
#pragma once

#include <string>
#include <string_view>

namespace tamvo::signin {

// Drops any "scheme://host" part and keeps the path, query and fragment, with one leading "/".
// A result that the URL parser would resolve away from PLATFORM_ORIGIN (for instance "/\h" or
// "/<tab>/h", which browsers read as "//h") becomes "/".
std::string safe_next_path(std::string_view address);

}  // namespace tamvo::signin
