// The application context: who the application is and how the shell treats its pages.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/acl.h"
#include "shell/result.h"

namespace shell {

// A Semantic Versioning 2.0.0 version.
struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;     // without the "-"
  std::string build_metadata;  // without the "+"

  static Result<Version> parse(std::string_view text);
  std::string to_string() const;
  bool operator==(const Version&) const = default;
};

struct PackageInfo {
  std::string name;
  Version version;
  std::string_view authors;
  std::string_view description;
  std::string_view internal_name;
};

// Straight-alpha RGBA pixels, rows top to bottom.
struct Icon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, static data
};

// Pages compiled into the program, stored Brotli-compressed.
struct EmbeddedAssets {
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> pages;  // key "/index.html"
  std::vector<std::string> global_csp_hashes;
  std::map<std::string, std::vector<std::string>, std::less<>> page_csp_hashes;

  // The stored (compressed) bytes of a key, or nothing.
  std::optional<std::span<const std::uint8_t>> stored(std::string_view key) const;
  // The decompressed page of a key, or nothing for unknown keys and corrupt data.
  std::optional<std::string> get(std::string_view key) const;
};

// Settings the shell reads. Unsupported ones must stay at their off values: building the
// application refuses a context that turns one on.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  bool with_global_api = false;
  bool freeze_prototype = false;
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  bool disable_asset_csp_modification = false;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_scope;
  bool isolation_pattern = false;
  bool enable_gtk_app_id = false;
  bool macos_private_api = false;
  std::size_t window_count = 0;  // windows the shell would open by itself
  bool has_tray_icon = false;
  bool has_security_headers = false;
  std::string frontend_dist;

  // Packaging settings: read by the packaging step only.
  struct Bundle {
    bool active = false;
    std::string targets;  // "all"
    std::vector<std::string> icons;
    bool appimage_bundle_media_framework = false;
    std::string rpm_release;
    std::uint32_t rpm_epoch = 0;
  } bundle;
};

struct AppContext {
  AppConfig config;
  EmbeddedAssets assets;
  Icon default_window_icon;
  std::optional<Icon> app_icon;
  PackageInfo package_info;
  AccessAuthority acl;
  std::optional<std::vector<std::string>> global_api_scripts;
};

// The shell's own page API script, to be listed in `global_api_scripts`.
std::string_view global_api_script();

}  // namespace shell
