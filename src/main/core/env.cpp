#include "env.h"

#include <cerrno>
#include <cstdlib>

#include "base/errno_text.h"
#include "base/utf8.h"
#include "fatal.h"

namespace tamvo::core {

std::mutex& env_mutex() {
  static std::mutex mutex;
  return mutex;
}

namespace {

// getenv with a name that may not be NUL-terminated or may hold a NUL (then it names nothing).
std::optional<std::string> raw_env(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string key(name);
  std::lock_guard lock(env_mutex());
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

bool env_present(std::string_view name) { return raw_env(name).has_value(); }

std::optional<std::string> read_env_utf8(std::string_view name) {
  auto value = raw_env(name);
  if (value && !base::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

void set_env_flag(std::string_view name) {
  const std::string key(name);
  if (name.find('\0') != std::string_view::npos) {
    fatal_stop("failed to set environment variable `" + key + "`", "name holds a NUL byte");
  }
  int result;
  int error;
  {
    std::lock_guard lock(env_mutex());
    result = ::setenv(key.c_str(), "1", 1);
    error = errno;
  }
  if (result != 0) {
    fatal_stop("failed to set environment variable `" + key + "`", base::errno_text(error));
  }
}

}  // namespace tamvo::core
