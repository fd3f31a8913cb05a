#include "permission_hooks.h"

#include <webkit2/webkit2.h>

#include "panel_address.h"
#include "permission_decision.h"

namespace tamvo::commands {
namespace {

void release_host(gpointer host, GClosure*) {
  delete static_cast<std::optional<std::string>*>(host);
}

PermissionKind kind_of(WebKitPermissionRequest* request) {
  const GType type = G_OBJECT_TYPE(request);
  if (g_type_is_a(type, webkit_geolocation_permission_request_get_type())) {
    return PermissionKind::Geolocation;
  }
  if (g_type_is_a(type, webkit_user_media_permission_request_get_type())) {
    return PermissionKind::UserMedia;
  }
  return PermissionKind::Other;
}

}  // namespace

void enable_media_capture(WebKitWebView* view) {
  g_object_ref(view);
  if (WebKitSettings* settings = webkit_web_view_get_settings(view)) {
    g_object_ref(settings);
    webkit_settings_set_enable_webrtc(settings, TRUE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
    g_object_unref(settings);
  }
  g_object_unref(view);
}

void connect_permission_request(WebKitWebView* view,
                                const std::optional<std::string>& permission_host) {
  g_signal_connect_data(view, "permission-request", G_CALLBACK(on_permission_request),
                        new std::optional<std::string>(permission_host), release_host,
                        static_cast<GConnectFlags>(0));
}

int on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, void* host) {
  const auto& permission_host = *static_cast<const std::optional<std::string>*>(host);
  const char* uri = webkit_web_view_get_uri(view);
  const std::optional<std::string> page_host = uri != nullptr ? address_host(uri) : std::nullopt;
  const bool allowed = allow_permission(
      page_host ? std::optional<std::string_view>(*page_host) : std::nullopt,
      permission_host ? std::optional<std::string_view>(*permission_host) : std::nullopt,
      kind_of(request));
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

}  // namespace tamvo::commands
