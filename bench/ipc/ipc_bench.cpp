// ipc_bench --shell | --bare
//
// Runs the same page-driven loads (loads.js) on the local stub page through the window shell's
// page API, or through a bare WebKitGTK script message handler with reply, and prints one JSON
// line of calls per second.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <shell/json_reader.h>
#include <shell/shell.h>

#include "app_context.h"
#include "loads_js.h"

namespace {

using shell::Json;

// The answer to both bench commands: small, so the run measures the way there and back.
Json answer(const std::string& command, const Json& args) {
  if (command == "bench_len") return args.value("s", std::string()).size();
  return args.value("i", 0);
}

bool handle(shell::Invoke call) {
  const std::string& name = call.command();
  if (name == "bench_done") {
    std::printf("%s\n", call.body().json().dump().c_str());
    std::fflush(stdout);
    call.responder().resolve(nullptr);
    call.app().request_exit(0);
  } else if (name == "bench_echo" || name == "bench_len") {
    call.responder().resolve(answer(name, call.body().json()));
  } else {
    return false;
  }
  return true;
}

int run_shell() {
  auto context = tamvo::entry::build_app_context(tamvo::entry::embedded_assets());
  if (!context.ok()) return 101;
  auto& acl = context.value().acl;
  auto& manifest = acl.manifests.at(std::string(shell::kAppManifest));
  const auto grants = acl.allowed.at("tts_stop");
  for (const char* command : {"bench_echo", "bench_len", "bench_done"}) {
    std::string id = std::string("allow-") + command;
    manifest.permissions[id] = {id, {command}, {}};
    (void)acl.grant(id, grants);
  }
  auto app = shell::Builder()
                 .setup([](shell::App handle) -> shell::Result<void> {
                   shell::WindowSettings settings;
                   settings.label = "main";
                   settings.init_scripts = {
                       "window.benchCall=(c,a)=>window.__TAMVO_SHELL__.invoke(c,a);"
                       "window.benchDone=(r)=>window.__TAMVO_SHELL__.invoke('bench_done',r);",
                       std::string(kLoadsScript)};
                   auto built = handle.build_window(settings);
                   if (!built.ok()) return built.error();
                   return {};
                 })
                 .invoke_handler(handle)
                 .build(std::move(context).value());
  if (!app.ok()) {
    std::fprintf(stderr, "%s\n", app.error().message.c_str());
    return 1;
  }
  app.value().run();
}

// ---- the bare transport: the message is {c, j}, the reply the answer's JSON text.

gboolean on_bare_message(WebKitUserContentManager*, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* command = jsc_value_object_get_property(message, "c");
  JSCValue* body = jsc_value_object_get_property(message, "j");
  char* name = jsc_value_to_string(command);
  GBytes* text = jsc_value_to_string_as_bytes(body);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(text, &size));
  // The shell's own body reader, so that the two runs differ only in the transport.
  Json args = shell::read_json(std::string_view(data, size)).value_or(Json());
  std::string out = answer(name, args).dump();
  if (std::strcmp(name, "bench_done") == 0) {
    std::printf("%s\n", args.dump().c_str());
    std::fflush(stdout);
    gtk_main_quit();
  }
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), out.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  g_bytes_unref(text);
  g_free(name);
  g_object_unref(body);
  g_object_unref(command);
  return TRUE;
}

int run_bare() {
  gtk_init(nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_bare_message),
                   nullptr);
  std::string glue =
      "window.benchCall=(c,a)=>window.webkit.messageHandlers.bare.postMessage("
      "{c:c,j:JSON.stringify(a)}).then(JSON.parse);"
      "window.benchDone=(r)=>window.benchCall('bench_done',r);";
  for (const std::string& source : {glue, std::string(kLoadsScript)}) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><html><body></body></html>",
                            "https://bench.invalid/");
  gtk_main();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  if (argc == 2 && std::strcmp(argv[1], "--shell") == 0) return run_shell();
  if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return run_bare();
  std::fprintf(stderr, "usage: ipc_bench --shell | --bare\n");
  return 2;
}
