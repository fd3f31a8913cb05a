// Helpers of the command tests: throw-away folders, files, environment, base64 text.
#pragma once

#include <string>
#include <string_view>

namespace tamvo::commands::testing {

// A throw-away directory for one test, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole file contents; empty when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents, int mode = 0644);

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// Standard base64 with padding.
std::string base64_encode(std::string_view bytes);

}  // namespace tamvo::commands::testing
