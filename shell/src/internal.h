// The shell's internal records, shared by its source files.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <weburl/url.h>

#include "shell/app.h"

namespace shell::detail {

inline constexpr std::string_view kLocalScheme = "tamvo";
inline constexpr std::string_view kIpcChannel = "__tamvo_ipc__";

// How a prepared window shows itself once its first page is known.
struct FirstShow {
  bool maximized = false;
  bool visible = true;
  bool focused = true;
};

struct WindowState {
  explicit WindowState(std::string window_label) : label(std::move(window_label)) {}

  const std::string label;
  std::atomic<bool> alive{true};

  // Main thread only.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::string committed_uri;  // address of the document shown (not of a pending load)
  std::optional<weburl::Url> committed_url;  // committed_uri parsed
  bool provisional = false;                  // a load has started and not committed yet
  std::set<std::pair<std::string, std::int64_t>>
      page_listeners;  // (event, id) of the current document
  int last_x = 0, last_y = 0, last_width = 0, last_height = 0;
  // Size asked for by set_inner_size until the window manager has applied it: GTK reports
  // the old size until then, and centring must use the new one.
  std::optional<std::pair<int, int>> requested_size;
  std::optional<FirstShow> first_show;  // set while a prepared window waits for its first page

  std::mutex listeners_mutex;
  std::vector<std::function<void(const WindowEvent&)>> listeners;

  void notify(WindowEventKind kind);
};

struct AppCore {
  AppContext context;
  InvokeHandler handler = nullptr;
  std::function<Result<void>(App)> setup;

  std::atomic<bool> loop_running{false};
  std::atomic<bool> loop_ended{false};
  std::atomic<int> exit_code{0};
  std::atomic<bool> exit_requested{false};

  std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowState>, std::less<>> windows;

  std::mutex state_mutex;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state;

  // Main thread only, set when the application is built.
  WebKitWebContext* web_context = nullptr;
  GdkPixbuf* default_icon = nullptr;
  std::vector<std::string> page_scripts;  // global API scripts with the secret filled in
  std::string secret;                     // hex of 32 random bytes; never logged
};

// The one application of the process (null before it is built).
std::shared_ptr<AppCore> core();
void set_core(std::shared_ptr<AppCore> value);

// Main-thread execution. run_on_main runs `fn` at once on the main thread; from another thread
// it queues it to the event loop and waits, or answers the loop-gone error when it has ended.
bool on_main_thread();
void mark_main_thread();
void post_to_main(std::function<void()> fn);
Result<void> run_on_main(const std::function<Result<void>()>& fn);
std::string loop_gone_error();
// Runs `op` on the main thread with the window while it lives; an error once it is gone.
Result<void> on_window(const std::shared_ptr<WindowState>& state,
                       const std::function<Result<void>(WindowState&)>& op);

// Pieces of the shell implemented in their own files.
Result<std::shared_ptr<WindowState>> build_window_on_main(AppCore& app, WindowSettings settings);
Result<std::shared_ptr<WindowState>> prepare_window_on_main(AppCore& app, WindowSettings settings);
Result<void> open_first_page_on_main(WindowState& window, const std::string& address);
Result<std::string> page_address(const std::variant<ExternalPage, LocalPage>& page);
void destroy_all_windows(AppCore& app);
void connect_ipc(WebKitUserContentManager* manager, const std::shared_ptr<WindowState>& window);
bool handle_core_command(const std::string& key, Invoke& call);
void forget_page_listeners(WindowState& window);
Result<void> register_local_scheme(AppCore& app);
std::string website_data_dir(std::string_view identifier);
std::string prepare_page_script(std::string_view script, std::string_view secret);
std::string random_secret();
bool is_local_page(const std::optional<weburl::Url>& url);
void set_committed_uri(WindowState& window, const char* uri);
bool is_valid_label(std::string_view label);

}  // namespace shell::detail
