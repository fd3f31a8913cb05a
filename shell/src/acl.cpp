// The access check and the resolution of permissions into command grants.
#include <weburl/url.h>
#include <weburl/url_pattern.h>

#include <set>

#include "shell/acl.h"
#include "shell/label_pattern.h"

namespace shell {
namespace {

// Decides which grants let a page run a command, and expands permission references into those
// grants. grant() splits a reference at its last colon, lets Resolver walk nested sets down to
// single permissions, and appends the given grants to `allowed` under each key it collected.
// check() looks a key up there, tests `denied` first, and returns the grants whose context and
// labels fit the caller. An empty answer means refusal. Both sides must spell keys alike, and
// command_key sets that spelling for grant().
bool any_matches(const std::vector<LabelMatcher>& patterns, std::string_view label) {
  for (const LabelMatcher& pattern : patterns)
    if (pattern.matches(label)) return true;
  return false;
}

// The context must fit first: a local page needs a local grant, a remote page needs a grant whose
// URL pattern matches, and a null url fits no remote grant. After that one label is enough, so a
// grant for the window holds whatever the web view's label is.
bool admits(const ResolvedCommand& grant, std::string_view window_label,
            std::string_view webview_label, bool local, const weburl::Url* url) {
  bool context_ok = local ? grant.context.is_local()
                          : !grant.context.is_local() && url && grant.context.matches_url(*url);
  return context_ok && (any_matches(grant.webview_labels, webview_label) ||
                        any_matches(grant.window_labels, window_label));
}

// The key of a command of a manifest: the application's commands by name, the shell's groups
// ("core:<group>") as "plugin:<group>|<command>".
std::string command_key(std::string_view manifest, const std::string& command) {
  if (manifest == kAppManifest) return command;
  // "core:event" with "listen" gives "plugin:event|listen". Without a colon, npos + 1 wraps to 0
  // and the whole name becomes the group.
  std::string_view group = manifest.substr(manifest.find(':') + 1);
  return "plugin:" + std::string(group) + "|" + command;
}

struct Resolver {
  const std::map<std::string, PermissionManifest>& manifests;
  std::vector<std::string> keys;
  std::set<std::string> visiting;  // sets on the current path, against cycles

  // `id` is a permission or a set of `manifest_name`.
  Result<void> resolve(const std::string& manifest_name, const std::string& id) {
    auto manifest = manifests.find(manifest_name);
    if (manifest == manifests.end())
      return Error{"unknown permission manifest `" + manifest_name + "`"};
    const PermissionManifest& m = manifest->second;
    // A permission wins over a set with the same id.
    if (auto permission = m.permissions.find(id); permission != m.permissions.end()) {
      for (const std::string& command : permission->second.allow)
        keys.push_back(command_key(manifest_name, command));
      return {};
    }
    const PermissionSet* set = nullptr;
    if (auto found = m.permission_sets.find(id); found != m.permission_sets.end()) {
      // A set listed as "default" comes before default_set.
      set = &found->second;
    } else if (id == "default" && m.default_set) {
      set = &*m.default_set;
    }
    if (!set) return Error{"unknown permission `" + manifest_name + ":" + id + "`"};
    std::string path = manifest_name + ":" + id;
    // The insertion fails only when this set is already open further up the recursion.
    if (!visiting.insert(path).second)
      return Error{"permission set `" + path + "` includes itself"};
    for (const std::string& member : set->members) {
      // "allow-x" is a permission of the same manifest; "a:b:set" names a set of manifest "a:b".
      std::size_t colon = member.rfind(':');
      Result<void> r = colon == std::string::npos
                           ? resolve(manifest_name, member)
                           : resolve(member.substr(0, colon), member.substr(colon + 1));
      if (!r) return r;
    }
    // Leaving the path lets two sibling sets include the same set; its keys are then collected
    // twice.
    visiting.erase(path);
    return {};
  }
};

}  // namespace

// The text is copied into text_ and then moved into the pattern, so text_ must be declared ahead
// of pattern_.
LabelMatcher::LabelMatcher(std::string text)
    : text_(text), pattern_(std::make_shared<const LabelPattern>(std::move(text))) {}

bool LabelMatcher::matches(std::string_view label) const { return pattern_->matches(label); }

ExecutionContext ExecutionContext::local() { return ExecutionContext(); }

Result<ExecutionContext> ExecutionContext::remote(std::string pattern_text) {
  std::string error;
  auto pattern = weburl::UrlPattern::compile(pattern_text, &error);
  if (!pattern) return Error{"invalid URL pattern `" + pattern_text + "`: " + error};
  ExecutionContext context;
  context.text_ = std::move(pattern_text);
  context.pattern_ = std::make_shared<const weburl::UrlPattern>(std::move(*pattern));
  return context;
}

// A local context holds no pattern and so matches no URL.
bool ExecutionContext::matches_url(const weburl::Url& url) const {
  return pattern_ && pattern_->matches(url);
}

Result<void> AccessAuthority::grant(std::string_view reference,
                                    const std::vector<ResolvedCommand>& grants) {
  std::string text(reference);
  std::size_t colon = text.rfind(':');
  Resolver resolver{manifests, {}, {}};
  Result<void> r = colon == std::string::npos
                       ? resolver.resolve(std::string(kAppManifest), text)
                       : resolver.resolve(text.substr(0, colon), text.substr(colon + 1));
  // Nothing has been written to `allowed` yet, so a reference that fails half-way grants nothing.
  if (!r) return r;
  for (const std::string& key : resolver.keys) {
    auto& list = allowed[key];
    list.insert(list.end(), grants.begin(), grants.end());
  }
  return {};
}

// The returned pointers lead into `allowed` and hold only until a later grant() grows the same
// list.
std::vector<const ResolvedCommand*> AccessAuthority::check(std::string_view key,
                                                           std::string_view window_label,
                                                           std::string_view webview_label,
                                                           const PageOrigin& origin) const {
  std::vector<const ResolvedCommand*> admitted;
  auto entry = allowed.find(key);
  if (entry == allowed.end()) return admitted;
  // Declared at this level because url may point into it for the rest of the check. An address
  // that does not parse leaves url null.
  std::optional<weburl::Url> own_parse;
  const weburl::Url* url = origin.parsed;
  if (!origin.local && !url) {
    if (auto parsed = weburl::parse(origin.url)) url = &own_parse.emplace(std::move(*parsed));
  }
  // One fitting denial ends the check with an empty list, even for calls that would pass unchecked
  // below.
  if (auto deny = denied.find(key); deny != denied.end()) {
    for (const ResolvedCommand& grant : deny->second)
      if (admits(grant, window_label, webview_label, origin.local, url)) return admitted;
  }
  for (const ResolvedCommand& grant : entry->second) {
    // Without the local-call flag, application commands from local pages pass unchecked.
    bool unchecked = !check_local_calls && origin.local && !key.starts_with("plugin:");
    if (unchecked || admits(grant, window_label, webview_label, origin.local, url))
      admitted.push_back(&grant);
  }
  return admitted;
}

std::string AccessAuthority::refusal(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

}  // namespace shell
