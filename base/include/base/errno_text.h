// The operating system's description of an errno value, as users are shown it.
#pragma once

#include <string>

namespace base {

// The C library's text for the value (strerror's, thread-safe), e.g. "No such file or directory".
std::string errno_text(int error_number);

}  // namespace base
