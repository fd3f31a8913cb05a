/*
 * Turns the compiled-in JSON texts into the context the shell starts from. `build` copies the
 * settings, attaches the assets and the icon, then parses the version and the access tables,
 * stopping at the first failure. `build_app_context` wraps it so that JSON exceptions and failed
 * shell calls reach the caller as the same kind of error result.
 */
#include "app_context.h"

#include <array>

#include <shell/access_tables.h>
#include <nlohmann/json.hpp>

#include "access_json.h"
#include "app_json.h"
#include "default_window_icon_rgba.h"
#include "shell_result.h"
#include "stub_page_br.h"

namespace tamvo::entry {
namespace {

using Json = nlohmann::json;

// Package identity: static data of the program.
constexpr std::string_view kAuthors = "Tamvo";
constexpr std::string_view kDescription = "Tamvo desktop standalone \u2014 brevanta";
constexpr std::string_view kInternalName = "tamvo_brevanta";

const unsigned char* icon_pixels() { return kDefaultWindowIconRgba; }

base::Result<shell::AppContext> build(const shell::EmbeddedAssets& assets) {
  // Malformed text makes `parse` throw, a missing key `at`, and a value of the wrong type `get`.
  // All of these are Json::exception, which `build_app_context` catches, so the reads below need
  // no checks of their own.
  const Json app = Json::parse(kAppJson);
  const Json access = Json::parse(kAccessJson);

  shell::AppContext context;
  shell::AppConfig& config = context.config;
  config.product_name = app.at("product_name").get<std::string>();
  config.version = app.at("version").get<std::string>();
  config.identifier = app.at("identifier").get<std::string>();
  // Only the number of configured windows is kept, not their settings.
  config.window_count = app.at("windows").size();
  config.with_global_api = app.at("with_global_api").get<bool>();
  config.freeze_prototype = app.at("freeze_prototype").get<bool>();
  // The key must exist but may be null. Null leaves the field at its default, since reading it as
  // a string would throw.
  if (!app.at("content_security_policy").is_null())
    config.content_security_policy = app.at("content_security_policy").get<std::string>();
  if (!app.at("dev_content_security_policy").is_null())
    config.dev_content_security_policy = app.at("dev_content_security_policy").get<std::string>();
  config.disable_asset_csp_modification = app.at("disable_asset_csp_modification").get<bool>();
  config.asset_protocol_enabled = app.at("asset_protocol_enabled").get<bool>();
  config.asset_protocol_scope = app.at("asset_protocol_scope").get<std::vector<std::string>>();
  config.isolation_pattern = app.at("isolation_pattern").get<bool>();
  // Only the presence of a value is recorded, for the headers and the tray icon alike; the key
  // itself must still exist.
  config.has_security_headers = !app.at("security_headers").is_null();
  config.has_tray_icon = !app.at("tray_icon").is_null();
  config.macos_private_api = app.at("macos_private_api").get<bool>();
  config.enable_gtk_app_id = app.at("enable_gtk_app_id").get<bool>();
  config.frontend_dist = app.at("frontend_dist").get<std::string>();
  const Json& bundle = app.at("bundle");
  config.bundle.active = bundle.at("active").get<bool>();
  config.bundle.targets = bundle.at("targets").get<std::string>();
  config.bundle.icons = bundle.at("icons").get<std::vector<std::string>>();
  config.bundle.appimage_bundle_media_framework =
      bundle.at("appimage_bundle_media_framework").get<bool>();
  config.bundle.rpm_release = bundle.at("rpm_release").get<std::string>();
  config.bundle.rpm_epoch = bundle.at("rpm_epoch").get<std::uint32_t>();

  context.assets = assets;
  // 32 by 32 pixels at 4 bytes each make 4096 bytes. The span does not own them, so the pixel
  // array must outlive the context and hold at least that many.
  context.default_window_icon = {32, 32, std::span<const std::uint8_t>(icon_pixels(), 4096)};

  // The configuration keeps the version as text, while the package information needs it parsed, so
  // a malformed version fails the whole build.
  auto version = core::from_shell(shell::Version::parse(config.version));
  if (!version) return base::failure(version.error());
  context.package_info = {config.product_name, std::move(version).value(), kAuthors, kDescription,
                          kInternalName};

  auto acl = core::from_shell(shell::access_from_tables(access));
  if (!acl) return base::failure(acl.error());
  context.acl = std::move(acl).value();

  // When the setting is off, the scripts field keeps its default.
  if (config.with_global_api)
    context.global_api_scripts = std::vector<std::string>{std::string(shell::global_api_script())};
  return context;
}

}  // namespace

shell::EmbeddedAssets embedded_assets() {
  shell::EmbeddedAssets assets;
  // The span views the compiled-in bytes without copying them; the key is the page's path with its
  // leading slash.
  assets.pages.emplace("/index.html", std::span<const std::uint8_t>(kStubPageBrotli));
  return assets;
}

base::Result<shell::AppContext> build_app_context(const shell::EmbeddedAssets& assets) {
  // Only JSON errors are translated. Others, such as std::bad_alloc, pass through to the caller.
  try {
    return build(assets);
  } catch (const Json::exception& e) {
    return base::failure(std::string("invalid built-in settings: ") + e.what());
  }
}

}  // namespace tamvo::entry
