/*
 * Runs a Python server as a child process for the tests and talks to it. The constructor makes
 * certificates in a fresh temporary directory, starts the child and waits for a ready file that
 * carries three ports. The origin methods build URLs from two of them, and the third serves the
 * control requests sent through libcurl. The destructor stops the child and deletes the directory.
 * One instance, created on first use, is shared by the program, and a GoogleTest environment
 * destroys it after the last test.
 */
#include "platform_stub.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "test_dirs.h"

extern char** environ;

namespace signin_test {

namespace {

using tamvo::testing::read_file;

// Returning any number other than the bytes offered would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Standard output and error both go to `output`, which is truncated first, so each spawn discards
// what an earlier one logged there.
pid_t spawn(const std::vector<std::string>& args, const std::string& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  // The pointers borrow from `args`, which must outlive the spawn call; the null pointer ends the
  // list.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  // A signal may interrupt the wait, so EINTR retries.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Follows the shell convention: a child killed by SIGTERM (15) yields 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string support_dir() { return TAMVO_TEST_SUPPORT_DIR; }

PlatformStub::PlatformStub() {
  // mkdtemp writes the final name into this array, so it cannot be a string constant.
  char pattern[] = "/tmp/signin-stub-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  const std::string log = dir_ + "/stub.log";
  // Waits for the script to finish, because the server started below is given the directory it
  // fills.
  if (wait_for(spawn({support_dir() + "/make_test_ca.sh", dir_ + "/ca"}, log)) != 0) {
    throw std::runtime_error("make_test_ca.sh failed: " + read_file(log));
  }
  ca_file_ = dir_ + "/ca/ca.crt";
  const std::string ready = dir_ + "/ready.json";
  pid_ = spawn({"python3", support_dir() + "/platform_stub.py", "--cert-dir", dir_ + "/ca",
                "--http-port", "0", "--ready-file", ready},
               log);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(ready)) {
    // With WNOHANG, waitpid returns the pid once the child has exited, so an early crash is
    // reported at the next 20 ms poll instead of after 20 seconds.
    if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) == pid_) {
      throw std::runtime_error("the platform stub did not start: " + read_file(log));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Parsed as soon as the file exists, so it must appear with its content complete; a missing port
  // makes `at` throw.
  const auto ports = nlohmann::json::parse(read_file(ready));
  https_port_ = ports.at("https").get<int>();
  http_port_ = ports.at("http").get<int>();
  control_port_ = ports.at("control").get<int>();
}

PlatformStub::~PlatformStub() {
  // kill with -1, the initial value, would signal every process this user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Reaps the child before its directory is removed, so it can no longer write there.
    wait_for(pid_);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string PlatformStub::origin() const { return origin_as("127.0.0.1"); }

std::string PlatformStub::origin_as(const std::string& host) const {
  return "https://" + host + ":" + std::to_string(https_port_);
}

std::string PlatformStub::http_origin() const {
  return "http://127.0.0.1:" + std::to_string(http_port_);
}

// Any method other than POST goes out as a GET and `body` is ignored.
nlohmann::json PlatformStub::control(const std::string& method, const std::string& path,
                                     const std::string& body) {
  CURL* easy = curl_easy_init();
  if (!easy) throw std::runtime_error("curl_easy_init failed");
  const std::string url = "http://127.0.0.1:" + std::to_string(control_port_) + path;
  std::string reply;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  if (method == "POST") {
    // libcurl does not copy this buffer, so `body` must live until the transfer ends. The explicit
    // size lets an empty body, as in reset(), go out as a POST of length 0.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  const CURLcode result = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // Freed before the check, so the throw below does not leak the handle.
  curl_easy_cleanup(easy);
  if (result != CURLE_OK || status != 200) {
    throw std::runtime_error("stub control " + path + " failed: " + reply);
  }
  // Callers that drop the result still need a JSON reply, or this throws.
  return nlohmann::json::parse(reply);
}

void PlatformStub::set_reply(const nlohmann::json& spec) {
  control("POST", "/reply/set", spec.dump());
}

void PlatformStub::reset() { control("POST", "/reset"); }

nlohmann::json PlatformStub::requests() {
  const nlohmann::json log = control("GET", "/log");
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& entry : log.at("entries")) {
    if (entry.value("kind", "") == "request") entries.push_back(entry);
  }
  return entries;
}

}  // namespace signin_test

#include <gtest/gtest.h>

#include <memory>

namespace signin_test {

namespace {

std::unique_ptr<PlatformStub>& stub_instance() {
  static std::unique_ptr<PlatformStub> instance;
  return instance;
}

class StubEnvironment : public ::testing::Environment {
 public:
  // libcurl does not read an upper-case HTTP_PROXY, so the list does without it.
  void SetUp() override {
    // Requests go straight to the local stub.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      unsetenv(name);
    }
  }
  void TearDown() override { stub_instance().reset(); }
};

// The initializer registers the environment before main runs, and GoogleTest takes ownership of
// it.
[[maybe_unused]] ::testing::Environment* const stub_environment =
    ::testing::AddGlobalTestEnvironment(new StubEnvironment);

}  // namespace

PlatformStub& shared_stub() {
  auto& instance = stub_instance();
  // If the constructor throws, the pointer stays null and the next call tries again.
  if (!instance) instance = std::make_unique<PlatformStub>();
  return *instance;
}

}  // namespace signin_test
