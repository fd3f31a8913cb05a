// The application: builder, event loop, windows, events, managed state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "shell/context.h"
#include "shell/invoke.h"
#include "shell/result.h"
#include "shell/window.h"

namespace shell {

namespace detail {
struct AppCore;
}

// Copyable application handle, usable from any thread.
class App {
 public:
  explicit App(std::shared_ptr<detail::AppCore> core);

  std::optional<Window> get_window(const std::string& label) const;
  // Builds on the main thread (waited for). Fails with "a window with label `X` already exists",
  // an invalid label or page, or when the application is ending.
  Result<Window> build_window(WindowSettings settings) const;
  // The same for a window whose first page is not known yet (`settings.page` is not used): its
  // web view and web process start now, and it stays hidden and empty until
  // Window::open_first_page.
  Result<Window> prepare_window(WindowSettings settings) const;
  // Delivers to every listener of `event` in every window. Event names: letters, digits,
  // '-', '/', ':', '_'.
  Result<void> emit(std::string_view event, const Json& payload) const;
  // The same with a payload that is already JSON text, delivered as written (member order kept).
  // The text must be valid JSON; it is native code's own output, never a page's.
  Result<void> emit_json_text(std::string_view event, std::string payload_json) const;
  // Asks the event loop to end; the process then exits with `code`. False when the loop is gone.
  bool request_exit(int code) const;
  // Closes every window and flushes output; for callers that end the process themselves.
  void cleanup_before_exit() const;

  const AppContext& context() const;

  // Managed state, one value per type: a second registration changes nothing.
  template <class T>
  void manage(std::shared_ptr<T> value) const {
    put_state(typeid(T), std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(find_state(typeid(T)));
  }
  // The same by the type's index, for a caller that hands the type on as a value.
  std::shared_ptr<void> find_state(std::type_index type) const;

 private:
  void put_state(std::type_index type, std::shared_ptr<void> value) const;

  std::shared_ptr<detail::AppCore> core_;
};

// Event names: non-empty; ASCII letters, digits, '-', '/', ':' and '_'.
bool is_valid_event_name(std::string_view name);

class Application {
 public:
  explicit Application(std::shared_ptr<detail::AppCore> core);
  // Runs the event loop on the calling (main) thread: the set-up hook first, then windows and
  // pages. Never returns: the process ends with the code of the exit request.
  [[noreturn]] void run();
  App handle() const;

 private:
  std::shared_ptr<detail::AppCore> core_;
};

class Builder {
 public:
  // Called once on the main thread after the loop has started, before any window. An error
  // ends the process with a fatal stop naming it.
  Builder& setup(std::function<Result<void>(App)> hook);
  Builder& invoke_handler(InvokeHandler handler);
  // Initialises the toolkit and the web engine. Fails when that is impossible, when the context
  // turns on a setting this shell does not support, or when an application exists already.
  Result<Application> build(AppContext context);

 private:
  std::function<Result<void>(App)> setup_;
  InvokeHandler handler_ = nullptr;
};

}  // namespace shell
