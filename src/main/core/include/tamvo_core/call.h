// A page's call as its command's handler sees it: the command, its arguments, the window that
// made it and what it reaches of the application. The dispatcher's calls are the shell's; a test
// builds its own, so that a handler runs without WebKit.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "args.h"
#include "base/result.h"
#include "command_window.h"
#include "shell/invoke.h"
#include "shell/window.h"

namespace tamvo::core {

class Call {
 public:
  virtual ~Call() = default;

  virtual std::string_view command() const = 0;
  virtual const shell::InvokeBody& body() const = 0;
  // For the argument readers: args::read_string(call.args(), "text").
  args::CallArgs args() const { return {command(), body()}; }

  // The window holding the calling web view; fails once that window is gone.
  virtual base::Result<std::shared_ptr<const CommandWindow>> window() const = 0;

  // The application's window of this label, or null.
  virtual std::shared_ptr<const CommandWindow> find_window(const std::string& label) const = 0;
  // Builds a window (shell::App::build_window).
  virtual base::Result<std::shared_ptr<const CommandWindow>> build_window(
      shell::WindowSettings settings) const = 0;
  // Delivers the event to every listener in every window; the payload is JSON text, delivered
  // as written.
  virtual base::Result<void> emit_json_text(std::string_view event,
                                            std::string payload_json) const = 0;
  // The application's managed state of this type (shell::App::manage), or null.
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(find_state(typeid(T)));
  }
  // Ends the application with exit code 0 once `delay` has passed, from a thread of its own.
  virtual void exit_after(std::chrono::milliseconds delay) const = 0;

 protected:
  virtual std::shared_ptr<void> find_state(std::type_index type) const = 0;
};

}  // namespace tamvo::core
