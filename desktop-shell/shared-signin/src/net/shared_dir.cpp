/*
 * Works out the per-user directory from the environment and creates it on disk. shared_dir only
 * computes a path; create_shared_dir makes it through make_directories, which climbs with
 * parent_of until a parent can be made or exists. The ownership check comes after creation, so it
 * judges whatever entry holds the name by then, whoever made it.
 */
#include "net/shared_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/errno_text.h"
#include "url/unicode_text.h"

namespace tamvo::signin {

namespace {

std::string_view env_bytes(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

std::string parent_of(const std::string& dir) {
  // Trailing slashes are skipped first: "/a/b//" gives "/a", "/a" gives "/" and "a" gives ".".
  const auto end = dir.find_last_not_of('/');
  if (end == std::string::npos) return "/";
  const auto slash = dir.rfind('/', end);
  if (slash == std::string::npos) return ".";
  const auto parent_end = dir.find_last_not_of('/', slash);
  return parent_end == std::string::npos ? "/" : dir.substr(0, parent_end + 1);
}

// mkdir -p: creates the missing parents first, as far up as needed.
int make_directories(const std::string& dir) {
  if (mkdir(dir.c_str(), 0777) == 0) return 0;
  int error = errno;
  if (error == ENOENT) {
    const std::string parent = parent_of(dir);
    if (parent != "/" && parent != ".") {
      if (const int parent_error = make_directories(parent); parent_error != 0) return parent_error;
      if (mkdir(dir.c_str(), 0777) == 0) return 0;
      error = errno;
    }
  }
  struct stat st {};
  // mkdir also fails when the directory is already there or another process made it in between. An
  // existing directory, even one reached through a link, counts as success here; otherwise mkdir's
  // error is returned.
  if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return error;
}

}  // namespace

std::string shared_dir_name(std::string_view home) {
  std::uint32_t hash = 0x84222325u;
  if (is_valid_utf8(home)) {
    for (const char c : home) {
      // The cast keeps bytes above 0x7F from being sign-extended, and the product wraps modulo
      // 2^32. Applications must compute the same name to meet at one lock, so a change here would
      // separate them.
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x1b3u;
    }
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
  return std::string("tamvo-signin-") + digits;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

std::string shared_dir() {
  if (const auto own = env_bytes("TAMVO_SIGNIN_DIR"); !own.empty()) return std::string(own);
  std::string_view base = env_bytes("XDG_RUNTIME_DIR");
  if (base.empty()) base = std::getenv("TMPDIR") ? env_bytes("TMPDIR") : "/tmp";
  return join_path(base, shared_dir_name(env_bytes("HOME")));
}

Result<void, std::string> create_shared_dir(const std::string& dir) {
  if (const int error = make_directories(dir); error != 0) return failure(base::errno_text(error));
  struct stat parent {};
  if (stat(parent_of(dir).c_str(), &parent) == 0 && (parent.st_mode & S_IWOTH) != 0) {
    // A trailing slash would make lstat follow a link.
    const std::string entry = dir.substr(0, dir.find_last_not_of('/') + 1);
    struct stat own {};
    if (lstat(entry.c_str(), &own) != 0) return failure(base::errno_text(errno));
    if (!S_ISDIR(own.st_mode) || own.st_uid != geteuid()) {
      return failure(std::string("shared directory is not a private directory of this user"));
    }
  }
  return {};
}

}  // namespace tamvo::signin
