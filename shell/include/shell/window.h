// Windows of the shell, each with one web view, and handles usable from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/result.h"

typedef struct _WebKitWebView WebKitWebView;

namespace shell {

namespace detail {
struct WindowState;
}

enum class WindowEventKind {
  FocusGained,
  FocusLost,
  Resized,
  Moved,
  CloseRequested,
  Destroyed,
  ScaleChanged,
  ThemeChanged
};
struct WindowEvent {
  WindowEventKind kind;
};

struct ExternalPage {
  std::string url;  // parsed and normalised before loading
};
struct LocalPage {
  std::string path;  // a page of the embedded assets, e.g. "index.html"
};

struct WindowSettings {
  std::string label;  // also the label of the web view; letters, digits, '-', '/', ':', '_'
  std::variant<ExternalPage, LocalPage> page = LocalPage{"index.html"};
  std::string title;
  double width = 800, height = 600;                   // inner size, logical pixels
  std::optional<std::pair<double, double>> min_size;  // inner size, logical pixels
  bool maximized = false;
  bool visible = true;
  bool focused = true;
  // The shell has no drop handler of its own, so drags reach the page either way.
  bool drag_drop = true;
  std::vector<std::string> init_scripts;  // top frame only, document start, before page scripts
};

// Copyable handle of one window and its web view, usable from any thread. Off the main thread
// every operation is carried out on the main thread, in order, and waited for; on the main thread
// it runs at once. Once the window is gone every operation answers an Error.
class Window {
 public:
  explicit Window(std::shared_ptr<detail::WindowState> state);

  const std::string& label() const;
  bool is_alive() const;

  Result<void> show() const;
  Result<void> set_focus() const;
  Result<void> close() const;
  Result<void> set_decorations(bool on) const;
  Result<void> maximize() const;
  Result<void> unmaximize() const;
  Result<void> set_fullscreen(bool on) const;
  Result<void> set_inner_size(double width, double height) const;  // logical pixels
  Result<void> center() const;

  // Loads the first page of a window made by App::prepare_window and shows it as its settings
  // asked. An error for an invalid page, or when the window has a page already.
  Result<void> open_first_page(const std::variant<ExternalPage, LocalPage>& page) const;

  // Before open_first_page: has the web engine open a connection to the page's origin for the
  // first page, and loads nothing. Once WebKit's network process is up, if the first page is
  // still to come, the window asks for the page and refuses that navigation before any request
  // leaves; no document, no history entry, nothing shown.
  Result<void> preconnect(const ExternalPage& page) const;

  Result<std::string> url() const;  // the web view's current address, read natively
  Result<void> navigate(const std::string& url) const;
  Result<void> clear_all_browsing_data() const;  // every kind, all time; not awaited
  Result<void> with_webview(std::function<void(WebKitWebView*)> fn) const;  // main thread

  // Called on the main thread with each event of this window, until it is destroyed.
  void on_window_event(std::function<void(const WindowEvent&)> listener) const;

  const std::shared_ptr<detail::WindowState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::WindowState> state_;
};

// "a window with label `<label>` already exists"
std::string window_exists_error(std::string_view label);

}  // namespace shell
