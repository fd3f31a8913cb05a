#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

#include "base/errno_text.h"

extern char** environ;

namespace tamvo::commands {
namespace {

// Starts the child; returns its pid, or -errno.
pid_t spawn_child(const ChildCommand& command) {
  // A C argument ends at its first NUL: refuse rather than run with a cut-off argument.
  if (command.program.find('\0') != std::string::npos) return -EINVAL;
  for (const auto& arg : command.argv) {
    if (arg.find('\0') != std::string::npos) return -EINVAL;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const struct {
    int fd;
    StreamMode mode;
    int flags;
  } streams[] = {{STDIN_FILENO, command.streams.input, O_RDONLY},
                 {STDOUT_FILENO, command.streams.output, O_WRONLY},
                 {STDERR_FILENO, command.streams.error, O_WRONLY}};
  for (const auto& s : streams) {
    if (s.mode == StreamMode::Null) {
      posix_spawn_file_actions_addopen(&actions, s.fd, "/dev/null", s.flags, 0);
    }
  }
  if (command.keep_fd >= 0) {
    // dup2 onto itself clears close-on-exec in the child only.
    posix_spawn_file_actions_adddup2(&actions, command.keep_fd, command.keep_fd);
  }

  // The GUI toolkit may block or ignore signals; the child starts with the defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.reserve(command.argv.size() + 1);
  for (const auto& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc =
      posix_spawnp(&pid, command.program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -rc;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

bool run_to_success(const ChildCommand& command) {
  const pid_t pid = spawn_child(command);
  if (pid <= 0) return false;
  const int status = wait_for(pid);
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

base::Result<void> start_detached(const ChildCommand& command) {
  const pid_t pid = spawn_child(command);
  if (pid <= 0) return base::failure(base::errno_text(-pid));
  try {
    std::thread([pid] { wait_for(pid); }).detach();
  } catch (const std::system_error&) {
    // No thread for the wait: the child still runs and is reaped when the process ends.
  }
  return {};
}

base::Result<std::string> own_executable_path() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n < 0) return base::failure(base::errno_text(errno));
  if (static_cast<std::size_t>(n) == path.size()) {
    return base::failure(base::errno_text(ENAMETOOLONG));
  }
  path.resize(static_cast<std::size_t>(n));
  return path;
}

}  // namespace tamvo::commands
