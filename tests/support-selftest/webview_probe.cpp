// tamvo_webview_probe [--sandbox] URL
// One window with one web view on URL, and nothing else: proves that the
// end-to-end runner gives WebKit a display, a network it will load from and a
// trust store that accepts the platform stub. --sandbox turns on WebKit's
// bubblewrap sandbox, which the 4.1 API leaves off unless asked.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace {

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) {
    std::printf("load-finished %s\n", webkit_web_view_get_uri(view));
    std::fflush(stdout);
  }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  std::printf("load-failed %s %s\n", uri, error->message);
  std::fflush(stdout);
  return FALSE;
}

gboolean on_tls_error(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags flags,
                      gpointer) {
  std::printf("tls-error %s flags=%u\n", uri, static_cast<unsigned>(flags));
  std::fflush(stdout);
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sandbox = argc == 3 && std::strcmp(argv[1], "--sandbox") == 0;
  if (argc != 2 && !sandbox) {
    std::fprintf(stderr, "usage: %s [--sandbox] URL\n", argv[0]);
    return 2;
  }
  const char* url = argv[argc - 1];
  gtk_init(&argc, &argv);
  if (sandbox) {
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "tamvo-webview-probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_error), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
