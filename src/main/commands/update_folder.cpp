#include "update_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/errno_text.h"
#include "base/write_all.h"

namespace tamvo::commands {
namespace {

// Creates each missing parent of `path` (mode 0777 before the umask, like mkdir -p).
bool make_parents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

template <class T>
base::Result<T> os_failure(int error_number = errno) {
  return base::failure(base::errno_text(error_number));
}

// Opens the update folder, creating it 0700; refuses anything but a real directory of
// this user, and takes group and other access away from one left by an older version.
base::Result<FileHandle> open_update_folder(const std::string& folder) {
  if (!make_parents(folder)) return os_failure<FileHandle>();
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return os_failure<FileHandle>();
  FileHandle dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (dir.get() < 0) {
    const int error = errno;
    if (lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      return base::failure("update folder is a symbolic link");
    }
    return os_failure<FileHandle>(error);
  }
  if (fstat(dir.get(), &status) != 0) return os_failure<FileHandle>();
  if (status.st_uid != geteuid()) {
    return base::failure("update folder is owned by another user");
  }
  if ((status.st_mode & 077) != 0 && fchmod(dir.get(), 0700) != 0) {
    return os_failure<FileHandle>();
  }
  return dir;
}

}  // namespace

std::string update_folder_path() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string base = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  if (base.back() != '/') base += '/';  // joined like a path: "/" gives "/tamvo-update"
  return base + std::string(kUpdateFolderName);
}

base::Result<std::string> create_download_file(std::string_view name) {
  const std::string folder = update_folder_path();
  const base::Result<FileHandle> dir = open_update_folder(folder);
  if (!dir.ok()) return base::failure(dir.error());
  const std::string file_name(name);
  // A new file, so nothing planted under this name (a link, another user's file) is reused.
  if (unlinkat(dir.value().get(), file_name.c_str(), 0) != 0 && errno != ENOENT) {
    return os_failure<std::string>();
  }
  const FileHandle file(openat(dir.value().get(), file_name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (file.get() < 0) return os_failure<std::string>();
  return folder + "/" + file_name;
}

base::Result<void> append_to_download(const std::string& path, const std::uint8_t* data,
                                      std::size_t size) {
  // O_NONBLOCK: a FIFO put in the file's place fails at once instead of holding the main
  // thread until some process opens it for reading.
  FileHandle file(open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return os_failure<void>();
  const auto written =
      base::write_all(file.get(), std::string_view(reinterpret_cast<const char*>(data), size));
  if (!written) return os_failure<void>(written.error());
  if (close(file.release()) != 0 && errno != EINTR) return os_failure<void>();
  return {};
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) close(fd_);
}

base::Result<FileHandle> open_complete_download(const std::string& path,
                                                std::uint64_t expected_size) {
  FileHandle file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (file.get() < 0 || fstat(file.get(), &status) != 0 || status.st_size <= 0 ||
      !S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) != expected_size) {
    return base::failure("incomplete download");
  }
  return file;
}

}  // namespace tamvo::commands
