#include "permission_decision.h"

namespace tamvo::commands {

bool allow_permission(std::optional<std::string_view> page_host,
                      std::optional<std::string_view> permission_host, PermissionKind kind) {
  if (!page_host || !permission_host || *page_host != *permission_host) return false;
  return kind == PermissionKind::Geolocation || kind == PermissionKind::UserMedia;
}

}  // namespace tamvo::commands
