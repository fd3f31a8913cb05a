#include "net/signout_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <optional>
#include <random>

#include "base/write_all.h"
#include "net/shared_dir.h"
#include "url/unicode_text.h"

namespace tamvo::signin {

namespace {

constexpr std::string_view kMarkerName = "signed-out-at";

// Any application of the user can put anything in the marker's place, so only a regular file
// of at most this size is read. A writer's value is at most 21 bytes (a sign, 19 digits and a
// line feed); 4 KiB leaves ample room for white space around it.
constexpr std::size_t kMarkerReadLimit = 4096;

bool is_small_regular_file(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_size >= 0 &&
         static_cast<std::uint64_t>(status.st_size) <= kMarkerReadLimit;
}

// The marker's content when it is a regular file of at most kMarkerReadLimit bytes.
std::optional<std::string> read_marker_file(const std::string& path) {
  // Looked at before it is opened, so that no device, FIFO or socket is ever opened.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !is_small_regular_file(status)) return std::nullopt;
  // O_NONBLOCK: a FIFO swapped in since the check opens without waiting for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> content;
  if (fstat(fd, &status) == 0 && is_small_regular_file(status)) {
    // One byte past the limit tells a file that grew since fstat.
    char buffer[kMarkerReadLimit + 1];
    std::size_t length = 0;
    for (;;) {
      const ssize_t n = read(fd, buffer + length, sizeof buffer - length);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      length += static_cast<std::size_t>(n);
      if (n == 0 || length == sizeof buffer) {
        if (length <= kMarkerReadLimit) content.emplace(buffer, length);
        break;
      }
    }
  }
  close(fd);
  return content;
}

// A new, exclusively created file beside the marker.
int create_temporary(const std::string& shared_dir, std::string& path) {
  std::random_device entropy;
  for (int tries = 0; tries < 16; ++tries) {
    path = join_path(shared_dir, std::string(kMarkerName) + ".tmp-" + std::to_string(getpid()) +
                                     "-" + std::to_string(entropy()));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::int64_t now_ms() {
  std::timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec < 0) return 0;
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int64_t parse_signed_out_at(std::string_view content) {
  if (!is_valid_utf8(content)) return 0;
  std::string_view text = trim_white_space(content);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Accumulate the magnitude unsigned, so that the smallest value parses too.
  constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (kMaxMagnitude - digit) / 10) return 0;
    magnitude = magnitude * 10 + digit;
  }
  if (negative)
    return magnitude == kMaxMagnitude ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(magnitude);
  return magnitude == kMaxMagnitude ? 0 : static_cast<std::int64_t>(magnitude);
}

std::int64_t read_signed_out_at(const std::string& shared_dir) {
  const auto content = read_marker_file(join_path(shared_dir, kMarkerName));
  return content ? parse_signed_out_at(*content) : 0;
}

void write_signed_out_at(const std::string& shared_dir) {
  if (!create_shared_dir(shared_dir)) return;
  const std::int64_t now = now_ms();
  const std::int64_t previous = read_signed_out_at(shared_dir);
  // previous + 1 wraps around at the top of the range, and then now wins.
  const auto next = static_cast<std::int64_t>(static_cast<std::uint64_t>(previous) + 1);
  const std::int64_t value = next > now ? next : now;
  const std::string text = std::to_string(value) + "\n";

  std::string temporary;
  const int fd = create_temporary(shared_dir, temporary);
  if (fd < 0) return;
  const bool written = base::write_all(fd, text) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed ||
      rename(temporary.c_str(), join_path(shared_dir, kMarkerName).c_str()) != 0) {
    unlink(temporary.c_str());
  }
}

}  // namespace tamvo::signin
