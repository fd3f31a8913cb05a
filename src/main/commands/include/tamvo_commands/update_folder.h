// The private update folder and its download files.
//
// The folder lives in the shared temporary directory, so it is made 0700 and must be a
// real directory owned by this user; files in it are never reached through a link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tamvo::commands {

inline constexpr std::string_view kUpdateFolderName = "tamvo-update";

// "$TMPDIR/tamvo-update", or "/tmp/tamvo-update" when TMPDIR is unset or empty.
std::string update_folder_path();

// Creates or checks the folder, removes any old entry of this name and creates the file
// anew, empty and exclusively. Answers the file's path.
base::Result<std::string> create_download_file(std::string_view name);

// Appends all bytes to the existing download file (never created, never a link).
base::Result<void> append_to_download(const std::string& path, const std::uint8_t* data,
                                      std::size_t size);

// An open, read-only descriptor of a download file; closed when it goes.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  ~FileHandle();
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Opens the download file without following a link; none when it cannot be opened or its
// size is not `expected_size` (> 0). The installer is then started from this descriptor,
// so it is the very file that was checked.
base::Result<FileHandle> open_complete_download(const std::string& path,
                                                std::uint64_t expected_size);

}  // namespace tamvo::commands
