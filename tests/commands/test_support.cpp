/*
 * Sets up and takes down what a command test needs around it: a temporary directory, files, an
 * environment variable and base64 text. The directory and the variable follow object lifetime,
 * with the constructor making the change and the destructor undoing it. The other helpers are free
 * functions that keep no state between calls.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tamvo::commands::testing {

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path() / "tamvo-commands-XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs this writable copy, and the real
  // path is known only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Passing an error_code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::string& path, const std::string& contents, int mode) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
  // An explicit chmod gives the exact mode whatever the umask is, and coming after the write it
  // can also take away write permission.
  chmod(path.c_str(), static_cast<mode_t>(mode));
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // The old value is copied because setenv may invalidate the pointer. had_ tells a variable that
  // was set but empty from one that was not set.
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::string base64_encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const unsigned char c : bytes) {
    bits = (bits << 8 | c) & 0xFFFF;
    count += 8;
    while (count >= 6) out += kAlphabet[(bits >> (count -= 6)) & 63];
  }
  // Left-over bits are padded with zeros on the right: "A" (0x41) gives 16, "Q", and leaves the
  // bits 01, which become 010000, "Q" again, so the result is "QQ==".
  if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

}  // namespace tamvo::commands::testing
