// Local pages: the embedded assets under the shell's own scheme, decompressed per request.
#include "internal.h"

namespace shell::detail {
namespace {

// The first suffix in the table that fits wins, and the comparison is case-sensitive:
// "/app/index.html" gives text/html, while "/INDEX.HTML" falls through to the generic binary type.
const char* content_type(std::string_view path) {
  struct Type {
    std::string_view extension;
    const char* mime;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html"},        {".js", "text/javascript"}, {".css", "text/css"},
      {".json", "application/json"}, {".svg", "image/svg+xml"},  {".png", "image/png"},
  };
  for (const Type& type : kTypes)
    if (path.ends_with(type.extension)) return type.mime;
  return "application/octet-stream";
}

// Answers the request with `body` and drops every reference made here. The objects hold one
// another (response, stream, bytes), so the body stays alive for as long as WebKit is still
// reading it.
void finish(WebKitURISchemeRequest* request, int status, const char* reason, std::string body,
            const char* mime) {
  // The string moves to the heap before data() is taken, because a short string keeps its
  // characters inside the object itself. The bytes borrow that buffer without a copy, and their
  // free function deletes the string when the last reference goes.
  auto* text = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      text);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, mime);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Runs once per request for the scheme. A missing application core, a missing path and an unknown
// asset all end in the same 404, so `path` is known to be non-null when content_type reads it.
void serve(WebKitURISchemeRequest* request, gpointer) {
  auto app = core();
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<std::string> page;
  if (app && path) page = app->context.assets.get(path);
  if (!page) return finish(request, 404, "Not Found", "not found", "text/plain");
  // No content-security policy and no extra headers on local pages.
  finish(request, 200, "OK", std::move(*page), content_type(path));
}

}  // namespace

Result<void> register_local_scheme(AppCore& app) {
  std::string scheme(kLocalScheme);
  // `serve` gets no user data and looks the core up on each request, so the registration holds no
  // pointer to `app`.
  webkit_web_context_register_uri_scheme(app.web_context, scheme.c_str(), serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(app.web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  // Remote pages may not load or navigate to local pages.
  webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
  return {};
}

}  // namespace shell::detail
