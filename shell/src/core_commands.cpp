// The shell's own command groups, keyed "plugin:<group>|<command>".
#include "internal.h"

namespace shell::detail {
namespace {

// Answers the commands the shell itself provides to pages. handle_core_command() splits the key
// into group and command, answers the "app" queries from the context, and passes the "event" group
// to event_command(), which edits the calling window's listener set or emits an event. Results and
// errors go out through the call's responder; the bool returned only says whether the key had the
// expected form.
constexpr std::string_view kShellVersion = "1.0.0";

// Null stands for a byte body, a body that is not an object, or an absent key. The pointer leads
// into the call's body and is valid only as long as that is.
const Json* argument(const Invoke& call, const char* key) {
  const Json& body = call.body().json();
  if (call.body().is_bytes() || !body.is_object()) return nullptr;
  auto it = body.find(key);
  return it == body.end() ? nullptr : &*it;
}

// Event name and listener id of listen/unlisten.
bool listener_args(const Invoke& call, std::string& event, std::int64_t& id) {
  const Json* name = argument(call, "event");
  const Json* number = argument(call, "id");
  if (!name || !name->is_string() || !number || !number->is_number_integer()) {
    call.responder().reject("invalid args: expected a string `event` and an integer `id`");
    return false;
  }
  event = name->get<std::string>();
  id = number->get<std::int64_t>();
  if (!is_valid_event_name(event)) {
    call.responder().reject("invalid event name `" + event +
                            "`: only letters, digits, '-', '/', ':' and '_' are allowed");
    return false;
  }
  return true;
}

void event_command(std::string_view name, Invoke& call) {
  std::string event;
  std::int64_t id = 0;
  if (name == "listen" || name == "unlisten") {
    if (!listener_args(call, event, id)) return;
    // Listeners belong to the calling window's current document.
    auto window = call.window();
    if (!window) return call.responder().reject(window.error().message);
    // This set belongs to the main thread. Listening twice with the same event and id keeps one
    // entry, and removing an unknown pair still resolves.
    auto& listeners = window.value().state()->page_listeners;
    if (name == "listen") {
      listeners.emplace(event, id);
    } else {
      listeners.erase({event, id});
    }
    return call.responder().resolve(nullptr);
  }
  // emit
  const Json* target = argument(call, "event");
  if (!target || !target->is_string())
    return call.responder().reject("invalid args: expected a string `event`");
  const Json* payload = argument(call, "payload");
  // An absent payload is sent as JSON null. emit() checks the event name itself.
  Result<void> sent = call.app().emit(target->get<std::string>(), payload ? *payload : Json());
  if (!sent) return call.responder().reject(sent.error().message);
  call.responder().resolve(nullptr);
}

}  // namespace

bool handle_core_command(const std::string& key, Invoke& call) {
  // The key must start with "plugin:", as dispatch() ensures. "plugin:app|name" gives group "app"
  // and command "name".
  std::string_view rest = std::string_view(key).substr(std::string_view("plugin:").size());
  std::size_t bar = rest.find('|');
  // Nothing has been answered here, so the caller must reject the call. Once the key has a bar,
  // this function answers it, even if only to refuse.
  if (bar == std::string_view::npos) return false;
  std::string_view group = rest.substr(0, bar);
  std::string_view name = rest.substr(bar + 1);
  const AppContext& context = call.app().context();

  if (group == "app" && name == "name") {
    call.responder().resolve(context.package_info.name);
  } else if (group == "app" && name == "version") {
    call.responder().resolve(context.package_info.version.to_string());
  } else if (group == "app" && name == "identifier") {
    call.responder().resolve(context.config.identifier);
  } else if (group == "app" && name == "shell_version") {
    call.responder().resolve(std::string(kShellVersion));
  } else if (group == "event" && (name == "listen" || name == "unlisten" || name == "emit")) {
    event_command(name, call);
  } else {
    call.responder().reject("Command " + key + " not supported by this window shell");
  }
  return true;
}

}  // namespace shell::detail
