#include "setup_app.h"

#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <weburl/url.h>

#include "shell/background_task.h"

#include "boot_language.h"
#include "fatal.h"
#include "permission_hooks.h"
#include "prelude.h"
#include "shell_result.h"
#include "signin_startup.h"
#include "tamvo_settings.h"
#include "update_slot.h"

namespace tamvo::entry {

namespace {

constexpr std::string_view kMainLabel = "main";

// Letter case is ignored: an accepted start address may be typed "HTTPS://...", and it must
// still open the panel rather than the placeholder page.
bool begins_with_http(std::string_view address) {
  if (address.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const char c = static_cast<char>(address[i] | 0x20);  // ASCII letters to lower case
    if (c != "http"[i]) return false;
  }
  return true;
}

// An address beginning with "http" is loaded from the platform; anything else opens the
// embedded placeholder page.
std::variant<shell::ExternalPage, shell::LocalPage> main_window_page(
    const std::string& window_address) {
  if (!begins_with_http(window_address)) return shell::LocalPage{"index.html"};
  const auto parsed = weburl::parse(window_address);
  if (!parsed) core::fatal_stop("invalid start address", parsed.error());
  return shell::ExternalPage{parsed->href()};
}

// The host the permission handler allows: that of the start address (never the hand-off).
std::optional<std::string> permission_host(const std::string& start_address) {
  const auto parsed = weburl::parse(start_address);
  if (!parsed || !parsed->host()) return std::nullopt;
  return std::string(*parsed->host());
}

void install_webview_hooks(const shell::Window& window, const std::string& start_address) {
  // A failed request leaves the window as built.
  (void)window.with_webview([](WebKitWebView* view) { commands::enable_media_capture(view); });
  if (begins_with_http(start_address)) {
    (void)window.with_webview([host = permission_host(start_address)](WebKitWebView* view) {
      commands::connect_permission_request(view, host);
    });
  }
}

void start_signed_out_watch(const shell::Window& window, const std::string& start_address) {
  window.on_window_event([window, start_address](const shell::WindowEvent& event) {
    app_signin::on_main_window_event(window, start_address, event);
  });
  try {
    std::thread(app_signin::run_signed_out_watcher, window, start_address).detach();
  } catch (const std::system_error& error) {
    core::fatal_stop("failed to spawn thread", error.what());
  }
}

}  // namespace

base::Result<void> setup_app(shell::App app, std::string title, std::string start_address) {
  app.manage(std::make_shared<commands::UpdateSlot>());

  // The hand-off waits on the key ring and the platform; meanwhile the main window and its web
  // process start.
  std::string window_address;
  shell::Milestone asking_platform;
  shell::BackgroundTask hand_off([&] {
    window_address =
        app_signin::start_shared_session(start_address, [&] { asking_platform.reach(); });
  });
  shell::WindowSettings settings;
  settings.label = std::string(kMainLabel);
  settings.title = std::move(title);
  settings.width = 1280;
  settings.height = 800;
  settings.min_size = std::pair{480.0, 360.0};
  settings.maximized = true;
  settings.visible = true;
  settings.drag_drop = false;
  settings.init_scripts = {
      core::main_window_init_script(start_address, core::boot_language(core::read_locale_env()))};

  auto window = core::from_shell(app.prepare_window(std::move(settings)));
  // With a shared record found, the first page comes from the platform (the hand-off page, or
  // the start address when the platform says no): let the web engine connect there while the
  // renewal and the ticket are on their way.
  if (window && hand_off.wait_for(asking_platform))
    (void)window->preconnect(shell::ExternalPage{std::string(PLATFORM_ORIGIN) + "/"});
  // The hand-off has run to its end before anything else happens, a failure included.
  hand_off.wait();
  if (!window) return base::failure(window.error());
  if (auto opened = core::from_shell(window->open_first_page(main_window_page(window_address)));
      !opened)
    return opened;

  install_webview_hooks(window.value(), start_address);
  if (app_signin::shared_signin_enabled()) start_signed_out_watch(window.value(), start_address);
  return {};
}

}  // namespace tamvo::entry
