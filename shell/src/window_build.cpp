// Building a window with its web view, and the window's own signal handlers.
#include <cmath>
#include <utility>

#include <weburl/url.h>

#include "internal.h"

namespace shell::detail {
namespace {

int logical(double value) { return static_cast<int>(std::lround(std::max(value, 1.0))); }

void on_destroy(GtkWidget* widget, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  window->alive = false;
  window->notify(WindowEventKind::Destroyed);
  // Nothing of this window may reach the record from here on.
  g_signal_handlers_disconnect_by_data(widget, data);
  if (window->view) g_signal_handlers_disconnect_by_data(window->view, data);
  g_object_set_data(G_OBJECT(widget), "shell-window", nullptr);
  window->view = nullptr;
  window->window = nullptr;
  auto app = core();
  if (!app) return;
  bool last = false;
  std::shared_ptr<WindowState> keep;  // released after the lock
  {
    std::lock_guard lock(app->windows_mutex);
    auto it = app->windows.find(window->label);
    if (it != app->windows.end() && it->second.get() == window) {
      keep = std::move(it->second);
      app->windows.erase(it);
    }
    last = app->windows.empty();
  }
  // Closing the last window ends the application, unless an exit was asked for already.
  if (last && !app->exit_requested && !app->loop_ended) App(app).request_exit(0);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowState*>(data)->notify(WindowEventKind::CloseRequested);
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowState*>(data)->notify(WindowEventKind::FocusGained);
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowState*>(data)->notify(WindowEventKind::FocusLost);
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  if (window->requested_size == std::pair{event->width, event->height})
    window->requested_size.reset();  // the resize has been applied; GTK's size is current
  if (event->width != window->last_width || event->height != window->last_height) {
    window->last_width = event->width;
    window->last_height = event->height;
    window->notify(WindowEventKind::Resized);
  }
  if (event->x != window->last_x || event->y != window->last_y) {
    window->last_x = event->x;
    window->last_y = event->y;
    window->notify(WindowEventKind::Moved);
  }
  return FALSE;
}

void on_scale(GObject*, GParamSpec*, gpointer data) {
  static_cast<WindowState*>(data)->notify(WindowEventKind::ScaleChanged);
}

void on_theme(GObject*, GParamSpec*, gpointer widget) {
  auto* window = static_cast<WindowState*>(g_object_get_data(G_OBJECT(widget), "shell-window"));
  if (window) window->notify(WindowEventKind::ThemeChanged);
}

// The access check needs the address of the document that is shown, not that of a load still
// pending: a page that starts navigating to another site keeps running until the new document
// commits, and must not borrow that site's rights meanwhile.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      window->provisional = true;
      break;
    case WEBKIT_LOAD_COMMITTED:
      window->provisional = false;
      set_committed_uri(*window, webkit_web_view_get_uri(view));
      forget_page_listeners(*window);
      break;
    case WEBKIT_LOAD_FINISHED:
      window->provisional = false;
      break;
    default:
      break;
  }
}

// Same-document changes (fragment, history.pushState) move the address without a load.
void on_uri_changed(GObject*, GParamSpec*, gpointer data) {
  auto* window = static_cast<WindowState*>(data);
  if (window->provisional || !window->view) return;
  const char* uri = webkit_web_view_get_uri(window->view);
  if (uri && !window->committed_uri.empty()) set_committed_uri(*window, uri);
}

}  // namespace

Result<std::string> page_address(const std::variant<ExternalPage, LocalPage>& page) {
  if (const auto* local = std::get_if<LocalPage>(&page)) {
    std::string_view path = local->path;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return std::string(kLocalScheme) + "://localhost/" + std::string(path);
  }
  const std::string& text = std::get<ExternalPage>(page).url;
  auto url = weburl::parse(text);
  if (!url) return Error{"invalid page address `" + text + "`: " + url.error()};
  return url->href();
}

namespace {

// The web process of a view starts with its first load; a message to the page starts it at
// once. No handler in the page takes it, so it has no other effect.
void start_web_process(WebKitWebView* view) {
  webkit_web_view_send_message_to_page(view, webkit_user_message_new("tamvo-start", nullptr),
                                       nullptr, nullptr, nullptr);
}

}  // namespace

Result<std::shared_ptr<WindowState>> prepare_window_on_main(AppCore& app, WindowSettings settings) {
  if (!is_valid_label(settings.label))
    return Error{"invalid window label `" + settings.label +
                 "`: only letters, digits, '-', '/', ':' and '_' are allowed"};

  auto state = std::make_shared<WindowState>(settings.label);
  {
    std::lock_guard lock(app.windows_mutex);
    if (!app.windows.try_emplace(settings.label, state).second)
      return Error{window_exists_error(settings.label)};
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto add_script = [content](const std::string& source) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  };
  for (const std::string& script : app.page_scripts) add_script(script);
  for (const std::string& script : settings.init_scripts) add_script(script);
  connect_ipc(content, state);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);
  start_web_process(view);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  state->window = window;
  state->view = view;

  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), logical(settings.width),
                              logical(settings.height));
  if (settings.min_size)
    gtk_widget_set_size_request(GTK_WIDGET(view), logical(settings.min_size->first),
                                logical(settings.min_size->second));
  if (app.default_icon) gtk_window_set_icon(GTK_WINDOW(window), app.default_icon);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), settings.focused);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  WindowState* raw = state.get();
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), raw);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), raw);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), raw);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), raw);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), raw);
  g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale), raw);
  g_object_set_data(G_OBJECT(window), "shell-window", raw);
  g_signal_connect_object(gtk_settings_get_default(), "notify::gtk-theme-name",
                          G_CALLBACK(on_theme), window, GConnectFlags(0));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), raw);
  g_signal_connect(view, "notify::uri", G_CALLBACK(on_uri_changed), raw);

  gtk_widget_show(GTK_WIDGET(view));
  state->first_show = FirstShow{settings.maximized, settings.visible, settings.focused};
  return state;
}

Result<void> open_first_page_on_main(WindowState& window, const std::string& address) {
  if (!window.first_show)
    return Error{"window `" + window.label + "` has opened its first page already"};
  const FirstShow show = *std::exchange(window.first_show, std::nullopt);
  // Loading before showing: mapping the window must not hold up the page's first request.
  webkit_web_view_load_uri(window.view, address.c_str());
  if (show.maximized) gtk_window_maximize(GTK_WINDOW(window.window));
  if (!show.visible) return {};
  if (show.focused) {
    gtk_window_present(GTK_WINDOW(window.window));
    gtk_widget_grab_focus(GTK_WIDGET(window.view));
  } else {
    gtk_widget_show(window.window);
  }
  return {};
}

Result<std::shared_ptr<WindowState>> build_window_on_main(AppCore& app, WindowSettings settings) {
  Result<std::string> address = page_address(settings.page);
  if (!address) return address.error();
  auto window = prepare_window_on_main(app, std::move(settings));
  if (!window) return window;
  (void)open_first_page_on_main(*window.value(), address.value());  // a new window cannot fail
  return window;
}

void destroy_all_windows(AppCore& app) {
  std::vector<std::shared_ptr<WindowState>> windows;
  {
    std::lock_guard lock(app.windows_mutex);
    for (auto& [label, window] : app.windows) windows.push_back(window);
  }
  for (auto& window : windows)
    if (window->window) gtk_widget_destroy(window->window);
}

}  // namespace shell::detail
