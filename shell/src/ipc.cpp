// The IPC transport: page messages in, access check, handlers, one-shot answers out.
#include <weburl/url.h>

#include "internal.h"
#include "shell/json_reader.h"

namespace shell {
namespace detail {

// What the copies of one responder share: whether it has answered, and where the answer goes.
struct ResponderState {
  explicit ResponderState(std::function<void(Answer)> receiver) : receive(std::move(receiver)) {}
  std::atomic<bool> answered{false};
  const std::function<void(Answer)> receive;
};

namespace {

// The page's end of a call: the reply of its script message.
struct PageReply {
  PageReply(WebKitScriptMessageReply* message_reply, JSCContext* js)
      : reply(webkit_script_message_reply_ref(message_reply)),
        context(JSC_CONTEXT(g_object_ref(js))) {}
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;
  ~PageReply() {
    // The reply and its context belong to the main thread.
    auto release = [reply = reply, context = context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) {
      release();
    } else {
      post_to_main(release);
    }
  }

  // Main thread only. "o" + JSON text answers, "e" + text is an error (see ipc_wire.md).
  void send(const std::string& text) const {
    // The new value copies the text, so the bytes need not own it.
    GBytes* bytes = g_bytes_new_static(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    g_bytes_unref(bytes);
  }

  WebKitScriptMessageReply* const reply;
  JSCContext* const context;
};

// A responder that sends its answer to the page; the text is made on the answering thread.
Responder page_responder(WebKitScriptMessageReply* reply, JSCContext* js) {
  return Responder([page = std::make_shared<PageReply>(reply, js)](Answer answer) {
    std::string text =
        answer ? "o" + answer.value().dump(-1, ' ', false, Json::error_handler_t::replace)
               : "e" + answer.error();
    if (on_main_thread()) {
      page->send(text);
    } else {
      post_to_main([page, text = std::move(text)] { page->send(text); });
    }
  });
}

// Compares in time independent of where the texts differ.
bool same_secret(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < given.size(); ++i)
    diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return diff == 0;
}

// A string property of a message as UTF-8; false when it is absent or not a string.
class Text {
 public:
  Text(JSCValue* object, const char* name) {
    JSCValue* value = jsc_value_object_get_property(object, name);
    if (jsc_value_is_string(value)) bytes_ = jsc_value_to_string_as_bytes(value);
    g_object_unref(value);
  }
  ~Text() {
    if (bytes_) g_bytes_unref(bytes_);
  }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  explicit operator bool() const { return bytes_ != nullptr; }
  std::string_view view() const {
    gsize size = 0;
    const char* data = bytes_ ? static_cast<const char*>(g_bytes_get_data(bytes_, &size)) : nullptr;
    return data ? std::string_view(data, size) : std::string_view();
  }

 private:
  GBytes* bytes_ = nullptr;
};

// Raw bytes travel as a string of code points 0 to 255 (the transport does not carry
// ArrayBuffers); it reaches us as UTF-8.
std::optional<std::vector<std::uint8_t>> latin1_bytes(const char* data, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    auto c = static_cast<std::uint8_t>(data[i]);
    if (c < 0x80) {
      bytes.push_back(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < size &&
               (static_cast<std::uint8_t>(data[i + 1]) & 0xC0) == 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(((c & 0x03) << 6) |
                                                (static_cast<std::uint8_t>(data[++i]) & 0x3F)));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

// The body of a message: JSON text ("j") or raw bytes ("b"), as ipc_wire.md describes.
std::optional<InvokeBody> read_body(JSCValue* message) {
  if (Text json(message, "j"); json) {
    if (auto parsed = read_json_body(json.view())) return InvokeBody(std::move(*parsed));
    return std::nullopt;
  }
  if (Text bytes(message, "b"); bytes) {
    std::string_view raw = bytes.view();
    if (auto decoded = latin1_bytes(raw.data(), raw.size())) return InvokeBody(std::move(*decoded));
    return std::nullopt;
  }
  return InvokeBody(Json());
}

// A refusal the page API turns into a rejection with this text.
void refuse(WebKitScriptMessageReply* reply, JSCValue* message, const std::string& text) {
  PageReply(reply, jsc_value_get_context(message)).send("e" + text);
}

// A message that did not come from the page API: its promise is rejected, nothing else.
void drop(WebKitScriptMessageReply* reply) {
  webkit_script_message_reply_return_error_message(reply, "refused");
}

void dispatch(AppCore& app, Invoke call) {
  Responder responder = call.responder();
  const std::string command = call.command();
  try {
    if (command.starts_with("plugin:")) {
      if (!handle_core_command(command, call))
        responder.reject("Command " + command + " not found");
    } else if (!app.handler || !app.handler(std::move(call))) {
      responder.reject("Command " + command + " not found");
    }
  } catch (const std::exception& e) {
    responder.reject("Command " + command + " failed: " + e.what());
  }
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto window = static_cast<std::weak_ptr<WindowState>*>(data)->lock();
  auto app = core();
  if (!window || !window->alive || !app) {
    refuse(reply, message, "the calling window no longer exists");
    return TRUE;
  }
  // Only the page API script of the top frame holds the secret; anything else is refused
  // before it is looked at.
  if (!jsc_value_is_object(message)) {
    drop(reply);
    return TRUE;
  }
  // "c" holds the secret, then the command: each property read costs a JS value wrapper.
  Text call(message, "c");
  std::string_view text = call.view();
  const std::size_t secret_size = app->secret.size();
  if (!call || text.size() < secret_size ||
      !same_secret(text.substr(0, secret_size), app->secret)) {
    drop(reply);
    return TRUE;
  }
  std::string key(text.substr(secret_size));

  // The origin is the address of the document shown in this web view, read natively.
  PageOrigin origin{is_local_page(window->committed_url), window->committed_uri,
                    window->committed_url ? &*window->committed_url : nullptr};
  if (window->committed_uri.empty() ||
      app->context.acl.check(key, window->label, window->label, origin).empty()) {
    refuse(reply, message, AccessAuthority::refusal(key));
    return TRUE;
  }

  std::optional<InvokeBody> body = read_body(message);
  if (!body) {
    refuse(reply, message, "invalid IPC body");
    return TRUE;
  }
  dispatch(*app, Invoke(std::move(key), std::move(*body),
                        page_responder(reply, jsc_value_get_context(message)), window));
  return TRUE;
}

void free_window_ref(gpointer data, GClosure*) {
  delete static_cast<std::weak_ptr<WindowState>*>(data);
}

}  // namespace

void connect_ipc(WebKitUserContentManager* manager, const std::shared_ptr<WindowState>& window) {
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, std::string(kIpcChannel).c_str(), nullptr);
  std::string signal = "script-message-with-reply-received::" + std::string(kIpcChannel);
  g_signal_connect_data(manager, signal.c_str(), G_CALLBACK(on_message),
                        new std::weak_ptr<WindowState>(window), free_window_ref, GConnectFlags(0));
}

bool is_local_page(const std::optional<weburl::Url>& url) {
  return url && url->scheme() == kLocalScheme;
}

void set_committed_uri(WindowState& window, const char* uri) {
  window.committed_uri = uri ? uri : "";
  window.committed_url.reset();
  if (auto parsed = weburl::parse(window.committed_uri)) window.committed_url = std::move(*parsed);
}

}  // namespace detail

// ---- Responder and Invoke

Responder::Responder(std::function<void(Answer)> receive)
    : state_(std::make_shared<detail::ResponderState>(std::move(receive))) {}

void Responder::resolve(Json value) const {
  if (!state_->answered.exchange(true)) state_->receive(std::move(value));
}

void Responder::reject(std::string error) const {
  if (!state_->answered.exchange(true)) state_->receive(base::failure(std::move(error)));
}

bool Responder::answered() const { return state_->answered; }

Invoke::Invoke(std::string command, InvokeBody body, Responder responder,
               std::shared_ptr<detail::WindowState> window)
    : command_(std::move(command)),
      body_(std::move(body)),
      responder_(std::move(responder)),
      window_(std::move(window)) {}

App Invoke::app() const { return App(detail::core()); }

Result<Window> Invoke::window() const {
  if (!window_) return Error{"the calling web view is not the web view of a window"};
  if (!window_->alive) return Error{"window `" + window_->label + "` no longer exists"};
  return Window(window_);
}

}  // namespace shell
