// Events to pages: which documents listen to what, and delivery to them.
#include "internal.h"

namespace shell {
namespace detail {

// Sends events to the pages that listen for them. emit() turns the payload into JSON text,
// emit_json_text() wraps it in a script, and deliver() runs that script on the main thread in each
// live window whose page_listeners name the event.
void forget_page_listeners(WindowState& window) { window.page_listeners.clear(); }

namespace {

void deliver(AppCore& app, const std::string& event, const std::string& script) {
  // Copied under the lock, so no script is started while it is held, and the references keep the
  // windows alive meanwhile.
  std::vector<std::shared_ptr<WindowState>> windows;
  {
    std::lock_guard lock(app.windows_mutex);
    for (auto& [label, window] : app.windows) windows.push_back(window);
  }
  for (auto& window : windows) {
    if (!window->alive || !window->view) continue;
    // INT64_MIN sorts before any other id, so this finds the event's first listener. With only
    // ("b", 1) stored, a search for "a" also lands there, hence the name test.
    auto first = window->page_listeners.lower_bound({event, INT64_MIN});
    if (first == window->page_listeners.end() || first->first != event) continue;
    webkit_web_view_evaluate_javascript(window->view, script.data(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

}  // namespace
}  // namespace detail

Result<void> App::emit(std::string_view event, const Json& payload) const {
  // Invalid UTF-8 is replaced; by default dump() would throw.
  return emit_json_text(event, payload.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Result<void> App::emit_json_text(std::string_view event, std::string payload_json) const {
  if (!is_valid_event_name(event))
    return Error{"invalid event name `" + std::string(event) +
                 "`: only letters, digits, '-', '/', ':' and '_' are allowed"};
  std::string name(event);
  // payload_json goes in unchanged and must already be valid JSON. Pages without the dispatch
  // function skip the call.
  std::string script = "window.__TAMVO_SHELL_DISPATCH__&&window.__TAMVO_SHELL_DISPATCH__(" +
                       Json(name).dump() + "," + payload_json + ");";
  auto core = core_;
  if (detail::on_main_thread()) {
    detail::deliver(*core, name, script);
  } else {
    if (core->loop_ended) return Error{detail::loop_gone_error()};
    detail::post_to_main([core, name, script] { detail::deliver(*core, name, script); });
  }
  return {};
}

}  // namespace shell
