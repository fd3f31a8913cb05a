#include "fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tamvo::core {

void fatal_stop(std::string_view message, std::string_view detail) {
  std::string line(message);
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace tamvo::core
