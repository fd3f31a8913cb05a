// A page's command call as the shell hands it to the application's invoke handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/result.h"
#include "shell/window.h"

namespace shell {

using Json = nlohmann::json;

class App;

namespace detail {
struct ResponderState;
}

// A call's answer: the JSON value the page's promise resolves with, or the text it rejects with.
using Answer = base::Result<Json, std::string>;

// One-shot resolver of a page's promise. Copyable, callable from any thread; the first answer
// wins, later ones are dropped. Harmless after the page navigated away or its window closed.
class Responder {
 public:
  // Hands the first answer to `receive`, on the thread that answers. The shell's own responders
  // send it to the page; any other caller, a test say, may record it.
  explicit Responder(std::function<void(Answer)> receive);
  void resolve(Json value) const;
  void reject(std::string error) const;
  bool answered() const;

 private:
  std::shared_ptr<detail::ResponderState> state_;
};

// The body of a call: a JSON value, or raw bytes (an ArrayBuffer or typed array from the page).
class InvokeBody {
 public:
  InvokeBody() = default;
  explicit InvokeBody(Json json) : json_(std::move(json)) {}
  explicit InvokeBody(std::vector<std::uint8_t> bytes)
      : bytes_(std::move(bytes)), is_bytes_(true) {}

  bool is_bytes() const { return is_bytes_; }
  const Json& json() const { return json_; }  // null for byte bodies
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  Json json_;
  std::vector<std::uint8_t> bytes_;
  bool is_bytes_ = false;
};

class Invoke {
 public:
  Invoke(std::string command, InvokeBody body, Responder responder,
         std::shared_ptr<detail::WindowState> window);

  const std::string& command() const { return command_; }
  const InvokeBody& body() const { return body_; }
  const Responder& responder() const { return responder_; }
  App app() const;
  // The window holding the calling web view. Fails once that window is gone.
  Result<Window> window() const;

 private:
  std::string command_;
  InvokeBody body_;
  Responder responder_;
  std::shared_ptr<detail::WindowState> window_;
};

// Called on the main thread for each call that passed the access check. Returns false when it
// does not know the command; the shell then rejects it with "Command <name> not found".
using InvokeHandler = bool (*)(Invoke call);

}  // namespace shell
