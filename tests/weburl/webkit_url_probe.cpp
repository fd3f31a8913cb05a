// weburl_webkit_probe PAGE < cases
// The engine's side of the differential tests: reads the cases of weburl_probe (one a line,
// "<input hex>" or "<input hex> <base hex>"), loads PAGE in a web view, parses every case there
// with `new URL()` and prints for each "ok <href hex> <hostname hex> <origin hex>" or "fail", in
// the order read. The script only ever sees the inputs as JSON string literals.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "probe_hex.h"

namespace {

constexpr char kParseAll[] = R"js(
(cases => cases.map(([input, base]) => {
  try {
    const url = base === null ? new URL(input) : new URL(input, base);
    return [url.href, url.hostname, url.origin];
  } catch (e) {
    return null;
  }
}))
)js";

struct Probe {
  std::string script;
  int status = 1;
};

// Invalid UTF-8 reaches the page as U+FFFD, as a browser decodes it.
std::string read_cases(std::istream& in) {
  nlohmann::json cases = nlohmann::json::array();
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    const std::string_view text(line);
    cases.push_back(
        {from_hex(text.substr(0, space)), space == std::string::npos
                                              ? nlohmann::json(nullptr)
                                              : nlohmann::json(from_hex(text.substr(space + 1)))});
  }
  return cases.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void print_results(const std::string& json) {
  for (const nlohmann::json& result : nlohmann::json::parse(json)) {
    if (result.is_null()) {
      std::cout << "fail\n";
      continue;
    }
    std::cout << "ok " << to_hex(result[0].get<std::string>()) << ' '
              << to_hex(result[1].get<std::string>()) << ' ' << to_hex(result[2].get<std::string>())
              << '\n';
  }
  std::cout.flush();
}

void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    char* json = jsc_value_to_json(value, 0);
    print_results(json);
    probe->status = 0;
    g_free(json);
    g_object_unref(value);
  } else {
    std::fprintf(stderr, "script failed: %s\n", error->message);
    g_error_free(error);
  }
  gtk_main_quit();
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* probe = static_cast<Probe*>(data);
  webkit_web_view_evaluate_javascript(view, probe->script.data(),
                                      static_cast<gssize>(probe->script.size()), nullptr, nullptr,
                                      nullptr, on_evaluated, probe);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  std::fprintf(stderr, "load-failed %s %s\n", uri, error->message);
  gtk_main_quit();
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PAGE < cases\n", argv[0]);
    return 2;
  }
  std::ios::sync_with_stdio(false);
  Probe probe;
  probe.script = std::string(kParseAll) + "(" + read_cases(std::cin) + ")";
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &probe);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return probe.status;
}
