// Helpers of the C++ tests: throw-away folders, whole files, environment variables for a scope.
#pragma once

#include <sys/types.h>

#include <string>

namespace tamvo::testing {

// A fresh directory under the temporary folder for one test, removed with everything in it.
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
// The permission bits of the file, 0 when it does not exist.
mode_t mode_of(const std::string& path);

// Sets an environment variable, or clears it for a null value, for the life of the object;
// then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace tamvo::testing
