// Access tables from their JSON form.
#include "shell/access_tables.h"

namespace shell {
namespace {

using Json = nlohmann::json;

// Turns each '_' into '-' and leaves the rest alone, so "set_title" gives "set-title". Definitions
// and references both go through here, which keeps them matching.
std::string permission_name(std::string_view command) {
  std::string name(command);
  for (char& c : name)
    if (c == '_') c = '-';
  return name;
}

// Builds one allow- and one deny- permission per command.
void add_permissions(PermissionManifest& manifest, const Json& commands) {
  for (const Json& command : commands) {
    std::string name = command.get<std::string>();
    std::string id = permission_name(name);
    // Only the identifier is hyphenated; the allow and deny lists keep the command as written. A
    // command listed twice just overwrites its entry.
    manifest.permissions["allow-" + id] = {"allow-" + id, {name}, {}};
    manifest.permissions["deny-" + id] = {"deny-" + id, {}, {name}};
  }
}

}  // namespace

Result<AccessAuthority> access_from_tables(const Json& tables) {
  AccessAuthority acl;

  PermissionManifest& app = acl.manifests[std::string(kAppManifest)];
  add_permissions(app, tables.at("app_commands"));

  PermissionSet core_default{"default", "", {}};
  // Members stay plain text here and are looked up only by the "core:default" grant at the end,
  // once the group manifests exist.
  for (const Json& member : tables.at("core_default"))
    core_default.members.push_back(member.get<std::string>());
  acl.manifests["core"].default_set = std::move(core_default);

  for (const auto& [group, commands] : tables.at("groups").items()) {
    PermissionManifest& manifest = acl.manifests["core:" + group];
    add_permissions(manifest, commands.at("default"));
    add_permissions(manifest, commands.at("other"));
    // Commands under "other" get permissions but stay out of this set, so "core:<group>:default"
    // does not grant them.
    PermissionSet defaults{"default", "", {}};
    for (const Json& command : commands.at("default"))
      defaults.members.push_back("allow-" + permission_name(command.get<std::string>()));
    manifest.default_set = std::move(defaults);
  }

  // The same four grants for every key: local pages, then each remote pattern.
  const Json& grants = tables.at("grants");
  std::vector<LabelMatcher> windows;
  for (const Json& label : grants.at("windows")) windows.emplace_back(label.get<std::string>());
  // Local pages plus three remote patterns, say, make four entries, each with its own copy of the
  // window labels and no web-view labels.
  std::vector<ResolvedCommand> resolved;
  if (grants.at("local").get<bool>())
    resolved.push_back({ExecutionContext::local(), windows, {}, std::nullopt});
  for (const Json& pattern : grants.at("remote")) {
    auto context = ExecutionContext::remote(pattern.get<std::string>());
    if (!context) return context.error();
    resolved.push_back({std::move(context).value(), windows, {}, std::nullopt});
  }

  // The application manifest has no default set, so its commands are granted one by one, by
  // references without a manifest prefix.
  for (const Json& command : tables.at("app_commands")) {
    Result<void> granted =
        acl.grant("allow-" + permission_name(command.get<std::string>()), resolved);
    if (!granted) return granted.error();
  }
  if (Result<void> granted = acl.grant("core:default", resolved); !granted) return granted.error();
  acl.check_local_calls = true;
  return acl;
}

}  // namespace shell
