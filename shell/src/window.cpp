// Window handles: every operation on the main thread, an error once the window is gone.
#include <algorithm>
#include <cmath>
#include <tuple>

#include <weburl/url.h>

#include "internal.h"

namespace shell {

namespace detail {

// Runs `op` on the main thread and returns its result, or an error if the window is gone. The
// first test answers early without a trip to the main thread. The second is the one `op` relies
// on, because the window can close while the job waits its turn.
Result<void> on_window(const std::shared_ptr<WindowState>& state,
                       const std::function<Result<void>(WindowState&)>& op) {
  const auto gone = [&state] { return Error{"window `" + state->label + "` no longer exists"}; };
  if (!state->alive) return gone();
  return run_on_main([&]() -> Result<void> {
    if (!state->alive || !state->window) return gone();
    return op(*state);
  });
}

}  // namespace detail

namespace {

using detail::on_window;
using detail::WindowState;

// `op` is a plain function pointer, so GTK functions of this shape and lambdas without captures
// can be passed directly.
Result<void> with_gtk(const std::shared_ptr<WindowState>& state, void (*op)(GtkWindow*)) {
  return on_window(state, [op](WindowState& w) -> Result<void> {
    op(GTK_WINDOW(w.window));
    return {};
  });
}

// Width and height that the window manager's frame adds, in logical pixels, as it publishes
// them. The server's frame size less GTK's size would be wrong while a resize is on its way:
// the server may have the new size already and GTK, until it handles the configure event, the
// old one.
std::pair<int, int> frame_size(GtkWidget* window, GdkWindow* native) {
  GdkAtom type = nullptr;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  std::pair<int, int> size{0, 0};
  // The request counts four 32-bit items as 16 bytes, but GDK hands format-32 data back as an
  // array of long. On a 64-bit system the four values therefore occupy 32 bytes, which is why the
  // length is checked against sizeof(long).
  if (gdk_property_get(native, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                       gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format,
                       &length, &data) &&
      format == 32 && length >= static_cast<gint>(4 * sizeof(long))) {
    const auto* extents = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    // The property is in device pixels and GTK sizes are logical. With scale 2, a top of 60 and a
    // bottom of 4 add 32 to the height.
    const int scale = std::max(1, gtk_widget_get_scale_factor(window));
    size = {static_cast<int>((extents[0] + extents[1]) / scale),
            static_cast<int>((extents[2] + extents[3]) / scale)};
  }
  // Without a usable property the size stays 0 by 0, and callers go on as if there were no frame.
  g_free(data);
  return size;
}

}  // namespace

// Listeners are called from a copy with the lock released, so one of them may register another
// without deadlocking. A listener added during the calls first hears the next event.
void detail::WindowState::notify(WindowEventKind kind) {
  std::vector<std::function<void(const WindowEvent&)>> copy;
  {
    std::lock_guard lock(listeners_mutex);
    copy = listeners;
  }
  WindowEvent event{kind};
  for (auto& listener : copy) listener(event);
}

std::string window_exists_error(std::string_view label) {
  return "a window with label `" + std::string(label) + "` already exists";
}

Window::Window(std::shared_ptr<detail::WindowState> state) : state_(std::move(state)) {}

const std::string& Window::label() const { return state_->label; }

bool Window::is_alive() const { return state_->alive; }

Result<void> Window::show() const {
  return with_gtk(state_, [](GtkWindow* w) { gtk_widget_show(GTK_WIDGET(w)); });
}

// Presenting also shows a hidden window and restores a minimized one; whether it gets the focus is
// up to the window manager.
Result<void> Window::set_focus() const {
  return with_gtk(state_, [](GtkWindow* w) { gtk_window_present(w); });
}

// Acts like the user's close button: GTK emits the delete event later, and a handler may still
// keep the window open. Success means that closing was requested.
Result<void> Window::close() const { return with_gtk(state_, gtk_window_close); }

Result<void> Window::set_decorations(bool on) const {
  return on_window(state_, [on](WindowState& w) -> Result<void> {
    gtk_window_set_decorated(GTK_WINDOW(w.window), on);
    return {};
  });
}

Result<void> Window::maximize() const { return with_gtk(state_, gtk_window_maximize); }

Result<void> Window::unmaximize() const { return with_gtk(state_, gtk_window_unmaximize); }

Result<void> Window::set_fullscreen(bool on) const {
  return with_gtk(state_, on ? gtk_window_fullscreen : gtk_window_unfullscreen);
}

Result<void> Window::set_inner_size(double width, double height) const {
  // The finite test is needed besides the comparisons, because NaN < 1 is false and would pass.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
    return Error{"invalid window size"};
  return on_window(state_, [width, height](WindowState& w) -> Result<void> {
    const int new_width = static_cast<int>(std::lround(width));
    const int new_height = static_cast<int>(std::lround(height));
    gtk_window_resize(GTK_WINDOW(w.window), new_width, new_height);
    // The web view's minimum size bounds what the window manager will give.
    int min_width = 0, min_height = 0;
    gtk_widget_get_size_request(GTK_WIDGET(w.view), &min_width, &min_height);
    // Remembered so that center can use the size that is on its way while GTK still reports the
    // old one. Asking for a width of 300 with a minimum of 400 stores 400; an unset minimum is -1
    // and changes nothing.
    w.requested_size = std::pair{std::max(new_width, min_width), std::max(new_height, min_height)};
    return {};
  });
}

Result<void> Window::center() const {
  return on_window(state_, [](WindowState& w) -> Result<void> {
    GtkWindow* window = GTK_WINDOW(w.window);
    GdkDisplay* display = gtk_widget_get_display(w.window);
    GdkWindow* native = gtk_widget_get_window(w.window);
    // A window that is not realized yet has no native window and so no monitor of its own. The
    // primary one stands in, and the first monitor is the fallback when the display names no
    // primary.
    GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native)
                                 : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return Error{"no monitor to centre the window on"};
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    // The requested size takes precedence over GTK's, which may not reflect the resize yet.
    if (w.requested_size) std::tie(width, height) = *w.requested_size;  // resize still pending
    if (native) {
      const auto [frame_width, frame_height] = frame_size(w.window, native);
      width += frame_width;
      height += frame_height;
    }
    // The move places the outer corner of the frame, hence the frame size added above. On a work
    // area 1920 wide starting at 0, a window 800 wide in all goes to x = 560.
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    return {};
  });
}

Result<std::string> Window::url() const {
  std::string address;
  Result<void> result = on_window(state_, [&address](WindowState& w) -> Result<void> {
    // The recorded address wins over the view's own, which WebKit may already have set to a page
    // that is still loading. With neither, the call succeeds with an empty string.
    if (!w.committed_uri.empty()) {
      address = w.committed_uri;
    } else if (const char* uri = webkit_web_view_get_uri(w.view)) {
      address = uri;
    }
    return {};
  });
  if (!result) return result.error();
  return address;
}

// The address is worked out on the calling thread, so a bad page is reported even when the window
// is gone.
Result<void> Window::open_first_page(const std::variant<ExternalPage, LocalPage>& page) const {
  Result<std::string> address = detail::page_address(page);
  if (!address) return address.error();
  // Capturing `address` by reference works because on_window returns only after the operation has
  // run or been refused.
  return on_window(state_, [&address](WindowState& w) {
    return detail::open_first_page_on_main(w, address.value());
  });
}

// Success means that the load was started; a failure to reach the page is not reported here.
Result<void> Window::navigate(const std::string& url) const {
  auto parsed = weburl::parse(url);
  if (!parsed) return Error{"invalid address `" + url + "`: " + parsed.error()};
  return on_window(state_, [href = parsed->href()](WindowState& w) -> Result<void> {
    webkit_web_view_load_uri(w.view, href.c_str());
    return {};
  });
}

Result<void> Window::clear_all_browsing_data() const {
  return on_window(state_, [](WindowState& w) -> Result<void> {
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(w.view);
    // A time span of 0 covers data of any age. No callback is given, so the call returns before
    // the clearing is done and its outcome is not reported.
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
    return {};
  });
}

// `fn` runs on the main thread while the caller waits, so a slow one holds up the interface as
// well.
Result<void> Window::with_webview(std::function<void(WebKitWebView*)> fn) const {
  return on_window(state_, [&fn](WindowState& w) -> Result<void> {
    fn(w.view);
    return {};
  });
}

// Needs only the listeners' lock, so it works from any thread without the event loop and also
// accepts a listener after the window is gone.
void Window::on_window_event(std::function<void(const WindowEvent&)> listener) const {
  std::lock_guard lock(state_->listeners_mutex);
  state_->listeners.push_back(std::move(listener));
}

}  // namespace shell
