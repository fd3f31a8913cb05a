#include "signin_log.h"

#include <cstdio>
#include <string>

namespace tamvo::app_signin {

void signin_log(std::string_view message) {
  // One write per line, so lines of the watcher, the jobs and start-up never interleave.
  std::string line = "[tamvo-signin] ";
  line.append(message);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace tamvo::app_signin
