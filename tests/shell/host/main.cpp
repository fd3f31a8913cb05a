// shell_test_host [--window LABEL=ADDRESS]... [--prepare LABEL=ADDRESS] [--init-script FILE]
//
// Opens each window (ADDRESS "local" is the host's embedded page) on a context of its own
// (host_context.cpp), whose access tables (access.json) grant its "test_" commands. A window
// given with --prepare is prepared first and opens on its page only once the file named by
// TAMVO_HOST_GO exists.
// Everything a command does that a test checks is printed to standard output as one line
// beginning "HOST ", e.g. "HOST ran test_record frame".
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <webkit2/webkit2.h>

#include <shell/shell.h>

#include "host_context.h"

namespace {

using shell::Invoke;
using shell::Json;

struct Options {
  std::vector<std::pair<std::string, std::string>> windows;
  std::optional<std::pair<std::string, std::string>> prepared;
  std::string init_script;
};

Options g_options;

void say(const std::string& line) {
  std::printf("HOST %s\n", line.c_str());
  std::fflush(stdout);
}

const Json& arg(const Invoke& call, const char* key) {
  static const Json null;
  const Json& body = call.body().json();
  if (!body.is_object() || !body.contains(key)) return null;
  return body.at(key);
}

std::string text_arg(const Invoke& call, const char* key) {
  const Json& value = arg(call, key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

shell::WindowSettings settings_for(const std::string& label, const std::string& address) {
  shell::WindowSettings settings;
  settings.label = label;
  if (address == "local") {
    settings.page = shell::LocalPage{"index.html"};
  } else {
    settings.page = shell::ExternalPage{address};
  }
  settings.title = "shell test " + label;
  settings.width = 640;
  settings.height = 480;
  if (!g_options.init_script.empty()) settings.init_scripts.push_back(g_options.init_script);
  return settings;
}

// Window operations from a worker thread, each reported by its outcome.
Json worker_window_ops(shell::Window window) {
  Json report = Json::object();
  auto note = [&report](const char* name, const shell::Result<void>& r) {
    report[name] = r.ok() ? Json("ok") : Json(r.error().message);
  };
  note("unmaximize", window.unmaximize());
  note("set_inner_size", window.set_inner_size(500, 400));
  note("center", window.center());
  note("set_decorations", window.set_decorations(true));
  note("show", window.show());
  note("set_focus", window.set_focus());
  auto url = window.url();
  report["url"] = url.ok() ? Json(url.value()) : Json(url.error().message);
  int width = 0, height = 0;
  note("with_webview", window.with_webview([&](WebKitWebView* view) {
    width = gtk_widget_get_allocated_width(GTK_WIDGET(view));
    height = gtk_widget_get_allocated_height(GTK_WIDGET(view));
  }));
  report["on_main_thread_size"] = {width, height};
  return report;
}

// Centres the window while the window manager has applied a resize that GTK has not heard of
// yet: its configure event stays queued while this runs on the main thread.
shell::Result<void> center_after_server_resize(const shell::Window& window, int width, int height) {
  if (auto sized = window.set_inner_size(width, height); !sized) return sized;
  bool resized = false;
  auto applied = window.with_webview([width, height, &resized](WebKitWebView* view) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    gtk_container_check_resize(GTK_CONTAINER(top));  // sends the resize now
    // A window manager that never grants the size fails the command instead of hanging it.
    const gint64 give_up = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!resized && g_get_monotonic_time() < give_up) {
      g_usleep(1000);
      int server_width = 0, server_height = 0;
      gdk_window_get_geometry(gtk_widget_get_window(top), nullptr, nullptr, &server_width,
                              &server_height);  // asks the X server
      resized = server_width == width && server_height == height;
    }
  });
  if (!applied) return applied;
  if (!resized) return shell::Error{"the X server never showed the new size"};
  return window.center();
}

bool handle(Invoke call) {
  const std::string& name = call.command();
  if (name == "test_echo") {
    call.responder().resolve(call.body().json());
  } else if (name == "test_answer") {
    // Answers of every JSON kind, or a rejection with the exact text given.
    std::string kind = text_arg(call, "kind");
    const Json& value = arg(call, "value");
    if (kind == "reject") {
      call.responder().reject(value.get<std::string>());
    } else {
      call.responder().resolve(value);
    }
  } else if (name == "test_bytes") {
    if (call.body().is_bytes()) {
      const auto& bytes = call.body().bytes();
      Json list = Json::array();
      for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 8); ++i)
        list.push_back(bytes[i]);
      call.responder().resolve({{"bytes", bytes.size()}, {"first", list}});
    } else {
      call.responder().resolve({{"json", call.body().json()}});
    }
  } else if (name == "test_record") {
    say("ran test_record " + text_arg(call, "tag"));
    call.responder().resolve(nullptr);
  } else if (name == "test_info") {
    auto window = call.window();
    call.responder().resolve({{"window", window.ok() ? window.value().label() : ""},
                              {"url", window.ok() ? window.value().url().value() : ""}});
  } else if (name == "test_open_window") {
    auto built =
        call.app().build_window(settings_for(text_arg(call, "label"), text_arg(call, "url")));
    if (built.ok()) {
      call.responder().resolve(built.value().label());
    } else {
      call.responder().reject(built.error().message);
    }
  } else if (name == "test_worker_ops") {
    auto window = call.window();
    shell::spawn([window = window.value(), responder = call.responder()] {
      responder.resolve(worker_window_ops(window));
    });
  } else if (name == "test_center_after_server_resize") {
    auto centred = center_after_server_resize(call.window().value(), 1000, 800);
    if (centred.ok()) {
      call.responder().resolve(nullptr);
    } else {
      call.responder().reject(centred.error().message);
    }
  } else if (name == "test_emit") {
    // Emitted from a worker thread, to every listener in every window.
    shell::spawn([app = call.app(), event = text_arg(call, "event"), payload = arg(call, "payload"),
                  responder = call.responder()] {
      auto sent = app.emit(event, payload);
      if (sent.ok()) {
        responder.resolve(nullptr);
      } else {
        responder.reject(sent.error().message);
      }
    });
  } else if (name == "test_close_then_answer") {
    // Closes the calling window, then answers its call from a worker once the window is gone.
    auto window = call.window().value();
    shell::spawn([window, responder = call.responder()] {
      (void)window.close();
      while (window.is_alive()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      auto after = window.url();
      say("window gone, url() answers: " + (after.ok() ? after.value() : after.error().message));
      responder.resolve("late");
      say("late answer sent");
    });
  } else if (name == "test_blocking_fails") {
    shell::spawn([responder = call.responder()] {
      auto job = shell::spawn_blocking<int>([]() -> int { throw std::runtime_error("no result"); });
      try {
        responder.resolve(job.get());
      } catch (const std::exception&) {
        responder.reject("worker");
      }
    });
  } else if (name == "test_exit") {
    int code = arg(call, "code").is_number_integer() ? arg(call, "code").get<int>() : 0;
    call.responder().resolve(nullptr);
    say("exit requested " + std::to_string(code));
    call.app().request_exit(code);
  } else {
    return false;
  }
  return true;
}

// Prepares the window, lets the test look at it until the go file exists, then opens it and
// tries to open it a second time.
shell::Result<void> open_prepared(const shell::App& app, const std::string& label,
                                  const std::string& address) {
  shell::WindowSettings settings = settings_for(label, address);
  auto window = app.prepare_window(settings);
  if (!window.ok()) return window.error();
  const char* go_variable = std::getenv("TAMVO_HOST_GO");
  const std::string go = go_variable ? go_variable : "";
  say("waiting");
  shell::BackgroundTask wait_for_test([&go] {
    while (access(go.c_str(), F_OK) != 0) usleep(10 * 1000);
  });
  wait_for_test.wait();
  if (auto opened = window.value().open_first_page(settings.page); !opened.ok())
    return opened.error();
  auto again = window.value().open_first_page(settings.page);
  say("second open: " + (again.ok() ? std::string("ok") : again.error().message));
  return {};
}

shell::Result<void> setup(shell::App app) {
  say("setup windows=" + std::to_string(app.get_window("main").has_value() ? 1 : 0));
  if (g_options.prepared) {
    if (auto opened = open_prepared(app, g_options.prepared->first, g_options.prepared->second);
        !opened.ok())
      return opened.error();
  }
  for (const auto& [window_label, address] : g_options.windows) {
    auto built = app.build_window(settings_for(window_label, address));
    if (!built.ok()) return built.error();
    built.value().on_window_event([label = window_label](const shell::WindowEvent& event) {
      if (event.kind == shell::WindowEventKind::FocusGained) say("focus gained " + label);
    });
  }
  say("ready");
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // As the application does: no DMA-BUF renderer or compositing under Xvfb.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  auto label_and_address = [](const std::string& spec) {
    auto eq = spec.find('=');
    return std::pair{spec.substr(0, eq), spec.substr(eq + 1)};
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--window" && i + 1 < argc) {
      g_options.windows.push_back(label_and_address(argv[++i]));
    } else if (a == "--prepare" && i + 1 < argc) {
      g_options.prepared = label_and_address(argv[++i]);
    } else if (a == "--init-script" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      std::stringstream text;
      text << in.rdbuf();
      g_options.init_script = text.str();
    } else {
      std::fprintf(stderr,
                   "usage: shell_test_host [--window LABEL=ADDRESS]... [--prepare LABEL=ADDRESS] "
                   "[--init-script FILE]\n");
      return 2;
    }
  }
  auto context = shell_test_host::host_context();
  if (!context.ok()) {
    std::fprintf(stderr, "context: %s\n", context.error().message.c_str());
    return 101;
  }
  auto application =
      shell::Builder().setup(setup).invoke_handler(handle).build(std::move(context).value());
  if (!application.ok()) {
    std::fprintf(stderr, "build: %s\n", application.error().message.c_str());
    return 1;
  }
  application.value().run();
}
