// Camera, microphone and location for the panel's own pages in the main window.
#pragma once

#include <optional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;

namespace tamvo::commands {

// Turns on WebRTC and media streams in the web view's settings.
void enable_media_capture(WebKitWebView* view);

// Decides every permission request of the web view with `on_permission_request`; the
// connection owns a copy of the permission host (the start address's host, or none).
void connect_permission_request(WebKitWebView* view,
                                const std::optional<std::string>& permission_host);

// "permission-request" handler: allows location and user-media requests while the web
// view's current page has exactly the permission host, denies the rest. Always handled
// (returns TRUE).
int on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, void* host);

}  // namespace tamvo::commands
