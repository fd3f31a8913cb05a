// The application: building it from the context, its event loop, exit and managed state.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/errno_text.h"
#include "internal.h"

namespace shell {
namespace detail {
namespace {

// Builds the one application of the process, runs its event loop and ends the process.
// Builder::build() checks the context, starts GTK, fills an AppCore and publishes it through
// set_core() as its last step, so build() must succeed before core() yields anything.
// Application::run() then queues the set-up hook, blocks in the loop, destroys the windows and
// exits with the stored code. App is a light handle on the same core: window building is carried
// to the main thread, while the window map and the managed state are guarded by their own mutexes.
std::mutex g_core_mutex;
std::shared_ptr<AppCore> g_core;

// Settings this shell does not implement: a context that turns one on is refused.
std::string unsupported_setting(const AppConfig& config) {
  if (config.freeze_prototype) return "freeze_prototype";
  if (config.content_security_policy || config.dev_content_security_policy)
    return "content_security_policy";
  if (config.asset_protocol_enabled || !config.asset_protocol_scope.empty())
    return "asset_protocol";
  if (config.isolation_pattern) return "isolation_pattern";
  if (config.enable_gtk_app_id) return "enable_gtk_app_id";
  if (config.window_count != 0) return "windows";
  if (config.has_tray_icon) return "tray_icon";
  if (config.has_security_headers) return "security_headers";
  // An empty name tells build() that nothing unsupported is turned on.
  return {};
}

[[noreturn]] void exit_process(int code) {
  // _exit() does not flush stdio, so buffered output would be lost without this.
  std::fflush(nullptr);
  // Worker threads may still run: leave without static destructors racing them.
  _exit(code);
}

gboolean run_setup(gpointer) {
  auto app = core();
  app->loop_running = true;
  if (app->setup) {
    // Moved out and cleared, so the hook runs at most once and its captures are released at the
    // end of this block.
    auto hook = std::move(app->setup);
    app->setup = nullptr;
    Result<void> result = hook(App(app));
    if (!result) {
      std::fprintf(stderr, "window shell: the set-up hook failed: %s\n",
                   result.error().message.c_str());
      std::abort();
    }
  }
  return G_SOURCE_REMOVE;
}

// Plain ASCII ranges keep the answer independent of the locale. "main-1" passes; "my window" fails
// on the space, and an empty name fails too.
bool valid_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The caller gets its own reference, which keeps the core alive after the lock is released.
std::shared_ptr<AppCore> core() {
  std::lock_guard lock(g_core_mutex);
  return g_core;
}

void set_core(std::shared_ptr<AppCore> value) {
  std::lock_guard lock(g_core_mutex);
  g_core = std::move(value);
}

bool is_valid_label(std::string_view label) { return valid_name(label); }

}  // namespace detail

bool is_valid_event_name(std::string_view name) { return detail::valid_name(name); }

// ---- Builder

Builder& Builder::setup(std::function<Result<void>(App)> hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
  handler_ = handler;
  return *this;
}

Result<Application> Builder::build(AppContext context) {
  using namespace detail;
  if (core()) return Error{"the application has been built already"};
  if (std::string name = unsupported_setting(context.config); !name.empty())
    return Error{"the window shell does not support the setting " + name};
  if (context.config.identifier.empty()) return Error{"the application has no identifier"};
  // Each pixel takes four bytes, so a 32 by 32 icon needs exactly 4096. A context without an icon
  // passes as 0 by 0 with no pixels.
  if (context.default_window_icon.rgba.size() !=
      static_cast<std::size_t>(context.default_window_icon.width) *
          static_cast<std::size_t>(context.default_window_icon.height) * 4)
    return Error{"the default window icon's pixels do not match its size"};

  // The calling thread becomes the main thread, so run() must be called on it as well.
  mark_main_thread();
  // No application id: every process is its own instance with its own windows.
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};

  auto app = std::make_shared<AppCore>();
  app->context = std::move(context);
  app->handler = handler_;
  app->setup = std::move(setup_);
  // Must exist before the page scripts are prepared, since the secret is written into them.
  app->secret = random_secret();
  if (app->context.config.with_global_api && app->context.global_api_scripts) {
    for (const std::string& script : *app->context.global_api_scripts)
      app->page_scripts.push_back(prepare_page_script(script, app->secret));
  }

  std::string data_dir = website_data_dir(app->context.config.identifier);
  // Mode 0700 keeps newly created folders private to the user. A folder that exists already is not
  // an error.
  if (g_mkdir_with_parents(data_dir.c_str(), 0700) != 0)
    return Error{"cannot create the website data folder " + data_dir + ": " +
                 base::errno_text(errno)};
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory",
      (data_dir + "/cache").c_str(), nullptr);
  app->web_context = webkit_web_context_new_with_website_data_manager(data);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                               (data_dir + "/cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // The web context holds its own reference by now.
  g_object_unref(data);

  const Icon& icon = app->context.default_window_icon;
  if (!icon.rgba.empty()) {
    // The bytes are borrowed, not copied: the icon inside app->context must stay in place and
    // unchanged while default_icon is in use.
    GBytes* pixels = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
    app->default_icon = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                  icon.height, icon.width * 4);
    g_bytes_unref(pixels);
  }

  if (Result<void> scheme = register_local_scheme(*app); !scheme) return scheme.error();
  // Published only now, so a build that fails earlier leaves core() null.
  set_core(app);
  return Application(app);
}

// ---- Application

Application::Application(std::shared_ptr<detail::AppCore> core) : core_(std::move(core)) {}

App Application::handle() const { return App(core_); }

void Application::run() {
  // Queued instead of called, so the hook runs inside the loop that gtk_main() starts.
  g_idle_add(detail::run_setup, nullptr);
  gtk_main();
  // Set before the windows are destroyed, so window builds and exit requests made from here on are
  // refused.
  core_->loop_ended = true;
  core_->loop_running = false;
  detail::destroy_all_windows(*core_);
  // Does not return, so neither does run().
  detail::exit_process(core_->exit_code);
}

// ---- App

App::App(std::shared_ptr<detail::AppCore> core) : core_(std::move(core)) {}

const AppContext& App::context() const { return core_->context; }

std::optional<Window> App::get_window(const std::string& label) const {
  std::lock_guard lock(core_->windows_mutex);
  auto it = core_->windows.find(label);
  if (it == core_->windows.end()) return std::nullopt;
  return Window(it->second);
}

namespace {

using BuildOnMain = Result<std::shared_ptr<detail::WindowState>> (*)(detail::AppCore&,
                                                                     WindowSettings);

Result<Window> build_on_main(const std::shared_ptr<detail::AppCore>& core, BuildOnMain build,
                             WindowSettings settings) {
  std::shared_ptr<detail::WindowState> built;
  // run_on_main() waits for the lambda, which is why it may capture these locals by reference.
  Result<void> result = detail::run_on_main([&]() -> Result<void> {
    // Tested on the main thread, because the loop may have ended since the caller asked.
    if (core->loop_ended) return Error{detail::loop_gone_error()};
    auto window = build(*core, std::move(settings));
    if (!window) return window.error();
    built = std::move(window).value();
    return {};
  });
  if (!result) return result.error();
  return Window(built);
}

}  // namespace

Result<Window> App::build_window(WindowSettings settings) const {
  return build_on_main(core_, detail::build_window_on_main, std::move(settings));
}

Result<Window> App::prepare_window(WindowSettings settings) const {
  return build_on_main(core_, detail::prepare_window_on_main, std::move(settings));
}

bool App::request_exit(int code) const {
  if (core_->loop_ended) return false;
  // Stored before the quit is posted, because run() reads it once the loop has returned. The last
  // code stored by then counts.
  core_->exit_code = code;
  core_->exit_requested = true;
  detail::post_to_main([] {
    // gtk_main_quit() needs a running loop; the level is 0 outside one.
    if (gtk_main_level() > 0) gtk_main_quit();
  });
  return true;
}

void App::cleanup_before_exit() const {
  auto core = core_;
  // Once the loop has ended, run() destroys the windows itself.
  if (!core->loop_ended) {
    (void)detail::run_on_main([core]() -> Result<void> {
      detail::destroy_all_windows(*core);
      return {};
    });
  }
  std::fflush(nullptr);
}

void App::put_state(std::type_index type, std::shared_ptr<void> value) const {
  std::lock_guard lock(core_->state_mutex);
  // The first value stored for a type stays; a later one is dropped.
  core_->state.try_emplace(type, std::move(value));
}

std::shared_ptr<void> App::find_state(std::type_index type) const {
  std::lock_guard lock(core_->state_mutex);
  auto it = core_->state.find(type);
  return it == core_->state.end() ? nullptr : it->second;
}

}  // namespace shell
