// A connection opened ahead of a window's first load, with nothing loaded.
//
// WebKit asks its network process for a connection to the origin of every load that the
// application starts, at once, while the web process still decides whether the navigation
// may go ahead. A hidden view that refuses every navigation of its own therefore leaves an
// open connection in the shared network session and sends nothing.
#include <weburl/url.h>

#include "internal.h"

namespace shell {
namespace {

using detail::WindowState;

gboolean release_view(gpointer view) {
  gtk_widget_destroy(GTK_WIDGET(view));
  g_object_unref(view);
  return G_SOURCE_REMOVE;
}

// Once the navigation is refused the view has done its part; it goes after the signal.
void let_go(WebKitWebView* view) {
  if (g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                           view) > 0)
    g_idle_add(release_view, view);
}

gboolean refuse(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType,
                gpointer) {
  webkit_policy_decision_ignore(decision);
  let_go(view);
  return TRUE;
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  let_go(view);
}

}  // namespace

Result<void> Window::preconnect(const ExternalPage& page) const {
  auto parsed = weburl::parse(page.url);
  if (!parsed) return Error{"invalid address `" + page.url + "`: " + parsed.error()};
  if (parsed->scheme() != "https" && parsed->scheme() != "http")
    return Error{"only a web address can be connected to ahead: `" + page.url + "`"};
  return detail::on_window(state_, [href = parsed->href()](WindowState& w) -> Result<void> {
    // Related: the same web process and network session. Its own (empty) script set and
    // settings: nothing of this window's page API reaches it.
    auto* hidden =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", w.view, nullptr));
    g_object_ref_sink(hidden);
    g_signal_connect(hidden, "decide-policy", G_CALLBACK(refuse), hidden);
    g_signal_connect(hidden, "web-process-terminated", G_CALLBACK(on_terminated), hidden);
    webkit_web_view_load_uri(hidden, href.c_str());
    return {};
  });
}

}  // namespace shell
