/*
 * Connects the command handlers to the window shell: a call's window, lookup, build, event and
 * state requests go to the stored invoke, and fallible results come back through core::from_shell
 * as the core's result type. Windows reach the handlers as shared pointers to const, each wrapping
 * a shell window that was moved in. Exit is the exception to this direct path, as it waits on a
 * thread of its own while the handler returns.
 */
#include "shell_call.h"

#include <cstdlib>
#include <system_error>
#include <thread>

#include "fatal.h"
#include "shell/app.h"
#include "shell_result.h"

namespace tamvo::entry {
namespace {

class ShellWindow final : public core::CommandWindow {
 public:
  explicit ShellWindow(shell::Window window) : window_(std::move(window)) {}

  const std::string& label() const override { return window_.label(); }
  base::Result<std::string> url() const override { return core::from_shell(window_.url()); }

  base::Result<void> show() const override { return core::from_shell(window_.show()); }
  base::Result<void> set_focus() const override { return core::from_shell(window_.set_focus()); }
  base::Result<void> close() const override { return core::from_shell(window_.close()); }
  base::Result<void> set_decorations(bool on) const override {
    return core::from_shell(window_.set_decorations(on));
  }
  base::Result<void> maximize() const override { return core::from_shell(window_.maximize()); }
  base::Result<void> unmaximize() const override { return core::from_shell(window_.unmaximize()); }
  base::Result<void> set_fullscreen(bool on) const override {
    return core::from_shell(window_.set_fullscreen(on));
  }
  base::Result<void> set_inner_size(double width, double height) const override {
    return core::from_shell(window_.set_inner_size(width, height));
  }
  base::Result<void> center() const override { return core::from_shell(window_.center()); }

  base::Result<void> navigate(const std::string& url) const override {
    return core::from_shell(window_.navigate(url));
  }
  base::Result<void> clear_all_browsing_data() const override {
    return core::from_shell(window_.clear_all_browsing_data());
  }

 private:
  shell::Window window_;
};

std::shared_ptr<const core::CommandWindow> command_window(shell::Window window) {
  return std::make_shared<ShellWindow>(std::move(window));
}

// A failed result keeps its error and no wrapper is made; a success goes on to the overload above,
// so a successful result never holds a null pointer.
base::Result<std::shared_ptr<const core::CommandWindow>> command_window(
    shell::Result<shell::Window> result) {
  auto window = core::from_shell(std::move(result));
  if (!window) return base::failure(window.error());
  return command_window(std::move(window).value());
}

}  // namespace

base::Result<std::shared_ptr<const core::CommandWindow>> ShellCall::window() const {
  return command_window(invoke_.window());
}

// An empty lookup gives a null pointer, not an error, so callers must test the pointer before
// using it.
std::shared_ptr<const core::CommandWindow> ShellCall::find_window(const std::string& label) const {
  std::optional<shell::Window> window = invoke_.app().get_window(label);
  return window ? command_window(std::move(*window)) : nullptr;
}

base::Result<std::shared_ptr<const core::CommandWindow>> ShellCall::build_window(
    shell::WindowSettings settings) const {
  return command_window(invoke_.app().build_window(std::move(settings)));
}

base::Result<void> ShellCall::emit_json_text(std::string_view event,
                                             std::string payload_json) const {
  return core::from_shell(invoke_.app().emit_json_text(event, std::move(payload_json)));
}

void ShellCall::exit_after(std::chrono::milliseconds delay) const {
  try {
    // The detached thread can outlive this ShellCall, so it captures its own app handle and the
    // delay by value, never `this`.
    std::thread([app = invoke_.app(), delay] {
      std::this_thread::sleep_for(delay);
      // False means the exit request was not taken. Cleanup then has to run first, because
      // std::_Exit ends the process without running static destructors or atexit handlers.
      if (!app.request_exit(0)) {
        app.cleanup_before_exit();
        std::_Exit(0);
      }
    }).detach();
  } catch (const std::system_error&) {
    // Reached when the thread could not be started; the catch does not cover what later runs
    // inside it.
    core::fatal_stop("failed to spawn thread");
  }
}

std::shared_ptr<void> ShellCall::find_state(std::type_index type) const {
  return invoke_.app().find_state(type);
}

}  // namespace tamvo::entry
