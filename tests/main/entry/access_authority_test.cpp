// The access tables as built for the application, and the access check over them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app_context.h"
#include "tamvo_settings.h"

namespace tamvo::entry {
namespace {

using shell::AccessAuthority;
using shell::PageOrigin;

const AccessAuthority& acl() {
  static const shell::AppContext context = [] {
    auto built = build_app_context(embedded_assets());
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error());
    return std::move(built).value();
  }();
  return context.acl;
}

std::vector<std::string> group_keys(const std::string& group, std::vector<std::string> names) {
  for (auto& name : names) name = "plugin:" + group + "|" + name;
  return names;
}

// Every name one set has and the other lacks, written out in full (gtest cuts long sets short).
std::string difference(const std::set<std::string>& expected, const std::set<std::string>& actual) {
  std::string text;
  for (const auto& key : expected) {
    if (!actual.contains(key)) text += "\n  missing: " + key;
  }
  for (const auto& key : actual) {
    if (!expected.contains(key)) text += "\n  not listed here: " + key;
  }
  return text;
}

// The keys pages may call, written out by hand on purpose: a command added to or dropped from
// config/access.json fails here until it is added to or dropped from this list too.
std::set<std::string> listed_keys() {
  std::set<std::string> expected = {"pelk_devtools",
                                    "pelk_private_window",
                                    "pelk_set_options",
                                    "tamvo_app_ready",
                                    "tamvo_gate_open",
                                    "tamvo_gate_show",
                                    "tamvo_open_app_window",
                                    "tamvo_open_window",
                                    "tamvo_signin_forget",
                                    "tamvo_signin_forget_here",
                                    "tamvo_signin_mint",
                                    "tamvo_signin_share",
                                    "tamvo_signin_state",
                                    "tamvo_update_begin",
                                    "tamvo_update_chunk",
                                    "tamvo_update_install",
                                    "tamvo_window_ctl",
                                    "tts_available",
                                    "tts_speak",
                                    "tts_stop"};
  const std::vector<std::vector<std::string>> groups = {
      group_keys("app",
                 {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
                  "supports_multiple_windows", "version", "shell_version"}),
      group_keys("event", {"emit", "emit_to", "listen", "unlisten"}),
      group_keys("image", {"from_bytes", "from_path", "new", "rgba", "size"}),
      group_keys("menu", {"append",
                          "create_default",
                          "get",
                          "insert",
                          "is_checked",
                          "is_enabled",
                          "items",
                          "new",
                          "popup",
                          "prepend",
                          "remove",
                          "remove_at",
                          "set_accelerator",
                          "set_as_app_menu",
                          "set_as_help_menu_for_nsapp",
                          "set_as_window_menu",
                          "set_as_windows_menu_for_nsapp",
                          "set_checked",
                          "set_enabled",
                          "set_icon",
                          "set_text",
                          "text"}),
      group_keys("path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize",
                          "resolve", "resolve_directory"}),
      group_keys("resources", {"close"}),
      group_keys("tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                          "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
                          "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}),
      group_keys("webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                             "webview_size"}),
      group_keys("window", {"activity_name",
                            "available_monitors",
                            "current_monitor",
                            "cursor_position",
                            "get_all_windows",
                            "inner_position",
                            "inner_size",
                            "internal_toggle_maximize",
                            "is_always_on_top",
                            "is_closable",
                            "is_decorated",
                            "is_enabled",
                            "is_focused",
                            "is_fullscreen",
                            "is_maximizable",
                            "is_maximized",
                            "is_minimizable",
                            "is_minimized",
                            "is_resizable",
                            "is_visible",
                            "monitor_from_point",
                            "outer_position",
                            "outer_size",
                            "primary_monitor",
                            "scale_factor",
                            "scene_identifier",
                            "theme",
                            "title"}),
  };
  for (const auto& keys : groups) expected.insert(keys.begin(), keys.end());
  return expected;
}

TEST(AccessAuthority, HoldsExactlyTheListedKeys) {
  std::set<std::string> actual;
  for (const auto& [key, grants] : acl().allowed) actual.insert(key);
  EXPECT_EQ(difference(listed_keys(), actual), "");
}

TEST(AccessAuthority, EveryKeyHasTheSameFourGrants) {
  const std::string maker = "https://*." + std::string(tamvo::MAKER_DOMAIN);
  const std::vector<std::string> remote = {std::string(tamvo::PLATFORM_ORIGIN),
                                           "https://" + std::string(tamvo::SIBLING_HOST), maker};
  for (const auto& [key, grants] : acl().allowed) {
    ASSERT_EQ(grants.size(), 4u) << key;
    EXPECT_TRUE(grants[0].context.is_local()) << key;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& grant = grants[i];
      if (i > 0) {
        EXPECT_FALSE(grant.context.is_local()) << key;
        EXPECT_EQ(grant.context.pattern_text(), remote[i - 1]) << key;
      }
      ASSERT_EQ(grant.window_labels.size(), 3u) << key;
      EXPECT_EQ(grant.window_labels[0].text(), "main");
      EXPECT_EQ(grant.window_labels[1].text(), "tamvo-battle-*");
      EXPECT_EQ(grant.window_labels[2].text(), "private-*");
      EXPECT_TRUE(grant.webview_labels.empty()) << key;
      EXPECT_FALSE(grant.scope.has_value()) << key;
    }
  }
  EXPECT_TRUE(acl().denied.empty());
  EXPECT_TRUE(acl().command_scopes.empty());
  EXPECT_TRUE(acl().global_scope.empty());
  EXPECT_TRUE(acl().check_local_calls);
}

TEST(AccessAuthority, HasTheElevenManifests) {
  std::vector<std::string> names;
  for (const auto& [name, manifest] : acl().manifests) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "__app-acl__", "core", "core:app", "core:event", "core:image", "core:menu",
                       "core:path", "core:resources", "core:tray", "core:webview", "core:window"}));

  const auto& app = acl().manifests.at("__app-acl__");
  EXPECT_FALSE(app.default_set.has_value());
  // An "allow-" and a "deny-" permission for each application command.
  std::size_t app_commands = 0;
  for (const auto& key : listed_keys()) app_commands += key.starts_with("plugin:") ? 0 : 1;
  EXPECT_EQ(app.permissions.size(), 2 * app_commands);
  const auto& allow = app.permissions.at("allow-tamvo-signin-forget-here");
  EXPECT_EQ(allow.allow, std::vector<std::string>{"tamvo_signin_forget_here"});
  EXPECT_TRUE(allow.deny.empty());
  const auto& deny = app.permissions.at("deny-tts-stop");
  EXPECT_TRUE(deny.allow.empty());
  EXPECT_EQ(deny.deny, std::vector<std::string>{"tts_stop"});

  const auto& core = acl().manifests.at("core");
  ASSERT_TRUE(core.default_set.has_value());
  EXPECT_EQ(core.default_set->members,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_TRUE(core.permissions.empty());

  const std::vector<std::pair<std::string, std::size_t>> defaults = {
      {"core:app", 8},   {"core:event", 4},   {"core:image", 5},
      {"core:menu", 22}, {"core:path", 8},    {"core:resources", 1},
      {"core:tray", 12}, {"core:webview", 4}, {"core:window", 28}};
  for (const auto& [name, count] : defaults) {
    const auto& manifest = acl().manifests.at(name);
    ASSERT_TRUE(manifest.default_set.has_value()) << name;
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    EXPECT_EQ(manifest.default_set->members.size(), count) << name;
    EXPECT_TRUE(manifest.permission_sets.empty()) << name;
    // One allow- and one deny- permission per command of the group.
    EXPECT_EQ(manifest.permissions.size() % 2, 0u) << name;
    EXPECT_GE(manifest.permissions.size(), 2 * count) << name;
  }
  EXPECT_TRUE(acl().manifests.at("core:app").permissions.contains("allow-version"));
  EXPECT_TRUE(acl().manifests.at("core:window").permissions.contains("deny-set-title"));
}

struct CheckCase {
  const char* what;
  std::string key;
  std::string window;
  bool local;
  std::string url;
  bool admitted;
};

std::string https(std::string_view host, std::string_view rest = "/") {
  return "https://" + std::string(host) + std::string(rest);
}

TEST(AccessAuthority, CheckFollowsTheGrants) {
  const std::string panel(tamvo::PANEL_URL);
  const std::string platform(tamvo::PLATFORM_HOST);
  const std::string maker(tamvo::MAKER_DOMAIN);
  const std::string sibling(tamvo::SIBLING_HOST);
  const std::vector<CheckCase> cases = {
      {"panel in main", "tamvo_window_ctl", "main", false, panel, true},
      {"panel in tamvo-game", "tamvo_window_ctl", "tamvo-game", false, panel, false},
      {"battle prefix alone", "tts_available", "tamvo-battle-", false, panel, true},
      {"battle label", "tts_available", "tamvo-battle-7", false, panel, true},
      {"private label", "tts_available", "private-x", false, panel, true},
      {"private prefix alone", "tts_available", "private-", false, panel, true},
      {"battle without dash", "tts_available", "tamvo-battle", false, panel, false},
      {"private without dash", "tts_available", "privatex", false, panel, false},
      {"Main capitalised", "tts_available", "Main", false, panel, false},
      {"MAIN", "tts_available", "MAIN", false, panel, false},
      {"http on the platform", "tts_available", "main", false, "http://" + platform + "/app",
       false},
      {"http root on the platform", "tts_available", "main", false, "http://" + platform + "/",
       false},
      {"any path, query, fragment", "tts_available", "main", false,
       https(platform, "/x/y?z=1#frag"), true},
      {"explicit port", "tts_available", "main", false, https(platform + ":8443", "/"), true},
      {"sibling host", "tts_available", "main", false, https(sibling), true},
      {"two levels below maker", "tts_available", "main", false, https("a.b." + maker), true},
      {"one level below maker", "tts_available", "main", false, https("www." + maker), true},
      {"maker domain itself", "tts_available", "main", false, https(maker), false},
      {"lookalike of maker", "tts_available", "main", false, https("evil" + maker), false},
      {"maker as a prefix", "tts_available", "main", false, https(maker + ".evil.test"), false},
      {"other origin", "tts_available", "main", false, "https://evil.test/", false},
      {"unparsable address", "tts_available", "main", false, "not a url", false},
      {"local page in main", "tts_available", "main", true, "tamvo://localhost/index.html", true},
      {"local page in tamvo-game", "tts_available", "tamvo-game", true,
       "tamvo://localhost/index.html", false},
      {"not-found command passes", "pelk_devtools", "main", false, panel, true},
      {"misspelt command", "tts_availabel", "main", false, panel, false},
      {"upper-case command", "TTS_STOP", "main", false, panel, false},
      {"window title admitted", "plugin:window|title", "main", false, panel, true},
      {"window set_title refused", "plugin:window|set_title", "main", false, panel, false},
      {"window close refused", "plugin:window|close", "main", false, panel, false},
      {"app version", "plugin:app|version", "main", false, panel, true},
      {"event listen from local", "plugin:event|listen", "main", true,
       "tamvo://localhost/index.html", true},
      {"empty key", "", "main", false, panel, false},
  };
  if (platform.ends_with("." + maker)) {
    // The platform is also a subdomain of the maker: grants 2 and 4 both admit it.
    EXPECT_EQ(acl().check("tts_stop", "main", "main", {false, panel, nullptr}).size(), 2u);
  }
  for (const CheckCase& c : cases) {
    auto grants = acl().check(c.key, c.window, c.window, PageOrigin{c.local, c.url, nullptr});
    EXPECT_EQ(!grants.empty(), c.admitted) << c.what;
  }
}

TEST(AccessAuthority, RefusalText) {
  EXPECT_EQ(AccessAuthority::refusal("tamvo_window_ctl"),
            "Command tamvo_window_ctl not allowed by ACL");
}

TEST(AccessAuthority, GrantRejectsUnknownReferences) {
  AccessAuthority empty;
  EXPECT_FALSE(empty.grant("allow-nothing", {}).ok());
  EXPECT_FALSE(empty.grant("core:default", {}).ok());
  // A set that includes itself is an error, not endless recursion.
  empty.manifests["core"].default_set = shell::PermissionSet{"default", "", {"core:default"}};
  EXPECT_FALSE(empty.grant("core:default", {}).ok());
}

}  // namespace
}  // namespace tamvo::entry
