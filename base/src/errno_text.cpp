// errno values as text, through the thread-safe GNU strerror_r.
#include "base/errno_text.h"

#include <cstring>

namespace base {

std::string errno_text(int error_number) {
  char buffer[256];
  // GNU strerror_r may return a static string instead of filling the buffer.
  return strerror_r(error_number, buffer, sizeof buffer);
}

}  // namespace base
