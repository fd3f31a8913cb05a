// Child processes started without a shell, with each standard stream either
// inherited from the application or connected to the null device.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace tamvo::commands {

enum class StreamMode { Inherit, Null };

struct ChildStreams {
  StreamMode input = StreamMode::Inherit;
  StreamMode output = StreamMode::Inherit;
  StreamMode error = StreamMode::Inherit;
};

struct ChildCommand {
  std::string program;            // looked up on PATH when it holds no '/'
  std::vector<std::string> argv;  // argv[0] first
  ChildStreams streams;
  int keep_fd = -1;  // a descriptor the child keeps open (e.g. for /proc/self/fd/N)
};

// Starts the command and waits for it; true only when it started and exited with status 0.
bool run_to_success(const ChildCommand& command);

// Starts the command without waiting. It is reaped in the background so that it
// leaves no zombie. Fails with the operating system's description.
base::Result<void> start_detached(const ChildCommand& command);

// The path of the running program's own executable.
base::Result<std::string> own_executable_path();

}  // namespace tamvo::commands
