// A connection opened ahead of a window's first page, with nothing loaded.
//
// WebKit asks its network process for a connection to the origin of every load that the
// application starts, at once, while the web process still has to ask whether the navigation
// may go ahead. A navigation that is refused when it asks therefore leaves an open connection
// in the window's network session, and sends nothing.
//
// The network process connects only once it has started. Should the first page be opened
// before then, its own load asks for a connection as well, and a second one would be made
// beside ours: so the navigation is started only when the network process has answered a
// question (the cookie policy) and the first page is still to come.
#include <memory>
#include <string>

#include <weburl/url.h>

#include "internal.h"

namespace shell {
namespace {

using detail::WindowState;

struct Refusal {
  std::string href;
  gulong handler = 0;
};

// The window's next decision is about the navigation to `href`, refused, or about a later one
// (the web process dropped the first when the first page's load came), left to the defaults.
// Either way it is the last one this handler sees.
gboolean refuse_once(WebKitWebView* view, WebKitPolicyDecision* decision,
                     WebKitPolicyDecisionType type, gpointer data) {
  auto* refusal = static_cast<Refusal*>(data);
  bool ours = false;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    ours = uri && refusal->href == uri;
  }
  g_signal_handler_disconnect(view, refusal->handler);  // frees `refusal`
  if (!ours) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void free_refusal(gpointer data, GClosure*) { delete static_cast<Refusal*>(data); }

// The navigation that makes WebKit connect, refused when the web process asks about it.
void connect_by_refused_navigation(WindowState& w, const std::string& href) {
  auto* refusal = new Refusal{href};
  refusal->handler = g_signal_connect_data(w.view, "decide-policy", G_CALLBACK(refuse_once),
                                           refusal, free_refusal, GConnectFlags(0));
  webkit_web_view_load_uri(w.view, href.c_str());
}

struct Pending {
  std::shared_ptr<WindowState> window;
  std::string href;
};

void on_network_process_ready(GObject* manager, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  (void)webkit_cookie_manager_get_accept_policy_finish(WEBKIT_COOKIE_MANAGER(manager), result,
                                                       nullptr);
  WindowState& w = *pending->window;
  if (w.alive && w.view && w.first_show) connect_by_refused_navigation(w, pending->href);
}

}  // namespace

Result<void> Window::preconnect(const ExternalPage& page) const {
  auto parsed = weburl::parse(page.url);
  if (!parsed) return Error{"invalid address `" + page.url + "`: " + parsed.error()};
  if (parsed->scheme() != "https" && parsed->scheme() != "http")
    return Error{"only a web address can be connected to ahead: `" + page.url + "`"};
  return detail::on_window(
      state_, [state = state_, href = parsed->href()](WindowState& w) -> Result<void> {
        // Before the first page only: a navigation started later would stop the page's own load.
        if (!w.first_show)
          return Error{"window `" + w.label + "` has opened its first page already"};
        WebKitWebsiteDataManager* data =
            webkit_web_context_get_website_data_manager(webkit_web_view_get_context(w.view));
        webkit_cookie_manager_get_accept_policy(
            webkit_website_data_manager_get_cookie_manager(data), nullptr, on_network_process_ready,
            new Pending{state, href});
        return {};
      });
}

}  // namespace shell
