// Where the maker's desktop applications of one user keep the device lock and the sign-out
// marker.
#pragma once

#include <string>
#include <string_view>

#include "net/result.h"

namespace tamvo::signin {

// TAMVO_SIGNIN_DIR when set and not empty; otherwise XDG_RUNTIME_DIR (else TMPDIR, else /tmp)
// joined with "tamvo-signin-" and eight hex digits hashed from HOME. Reads the environment on
// every call and creates nothing.
std::string shared_dir();

// "tamvo-signin-" and the hash of the bytes of HOME ("" when HOME is unset or not UTF-8).
std::string shared_dir_name(std::string_view home);

std::string join_path(std::string_view dir, std::string_view name);

// Creates the directory and its missing parents (0777 before the umask). When its parent is
// writable by other users, as a shared temporary directory is, someone else could have made
// it first: it must then be a real directory (not a link) owned by this user. Errors carry the
// system's text.
Result<void, std::string> create_shared_dir(const std::string& dir);

}  // namespace tamvo::signin
