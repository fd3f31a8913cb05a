// Which permission requests of the main window's pages are granted.
#pragma once

#include <optional>
#include <string_view>

namespace tamvo::commands {

enum class PermissionKind { Geolocation, UserMedia, Other };

// Allows location and camera/microphone requests only while the web view's page has a
// host byte-identical to the permission host; everything else is denied.
bool allow_permission(std::optional<std::string_view> page_host,
                      std::optional<std::string_view> permission_host, PermissionKind kind);

}  // namespace tamvo::commands
