// Runs the HTTPS platform stub (tests/support/platform_stub.py) with a test CA made for this
// run, and drives it over its plain-HTTP control port.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <string>

namespace signin_test {

class PlatformStub {
 public:
  // Starts the stub; throws std::runtime_error when it cannot.
  PlatformStub();
  ~PlatformStub();
  PlatformStub(const PlatformStub&) = delete;
  PlatformStub& operator=(const PlatformStub&) = delete;

  // "https://127.0.0.1:PORT"; the certificate also covers "localhost".
  std::string origin() const;
  std::string origin_as(const std::string& host) const;
  std::string http_origin() const;  // the same stub over plain HTTP
  const std::string& ca_file() const { return ca_file_; }

  // Replaces the scripted reply for the path that `spec` names (see platform_stub.py).
  void set_reply(const nlohmann::json& spec);
  // Forgets replies and the request log.
  void reset();
  // Logged requests, oldest first.
  nlohmann::json requests();

 private:
  nlohmann::json control(const std::string& method, const std::string& path,
                         const std::string& body = "");

  std::string dir_;
  std::string ca_file_;
  pid_t pid_ = -1;
  int https_port_ = 0;
  int http_port_ = 0;
  int control_port_ = 0;
};

// The folder of the test services, set by the build.
std::string support_dir();

}  // namespace signin_test

namespace signin_test {

// One stub for the whole test program, started on first use and stopped after the last test.
PlatformStub& shared_stub();

}  // namespace signin_test
