// Writing a whole buffer to a file descriptor across short writes and signals.
#pragma once

#include <string_view>

#include "base/result.h"

namespace base {

// Writes every byte of `bytes`, retrying on EINTR and after short writes; the error is the errno
// value of the write that failed (EIO when one wrote nothing).
Result<void, int> write_all(int fd, std::string_view bytes);

}  // namespace base
