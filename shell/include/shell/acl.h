// The access tables: which pages may call which commands, in which windows.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.h"

namespace weburl {
class UrlPattern;
class Url;
}  // namespace weburl

namespace shell {

class LabelPattern;

// One permission of a manifest: the command names it allows and denies.
struct Permission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

// A named list of members: a permission of the same manifest ("allow-version") or a set of
// another manifest ("core:path:default").
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> permission_sets;
};

// A window or web-view label pattern: the whole label, case-sensitive, "*" for any run.
class LabelMatcher {
 public:
  explicit LabelMatcher(std::string text);
  const std::string& text() const { return text_; }
  bool matches(std::string_view label) const;

 private:
  std::string text_;
  std::shared_ptr<const LabelPattern> pattern_;
};

// Where a grant admits calls from: the shell's own local pages, or remote pages whose
// address matches a URL pattern (compiled once, kept with its source text).
class ExecutionContext {
 public:
  static ExecutionContext local();
  static Result<ExecutionContext> remote(std::string pattern_text);

  bool is_local() const { return !pattern_; }
  const std::string& pattern_text() const { return text_; }
  bool matches_url(const weburl::Url& url) const;  // false for local contexts

 private:
  std::string text_;
  std::shared_ptr<const weburl::UrlPattern> pattern_;
};

// One grant of a command key.
struct ResolvedCommand {
  ExecutionContext context = ExecutionContext::local();
  std::vector<LabelMatcher> window_labels;
  std::vector<LabelMatcher> webview_labels;
  std::optional<std::size_t> scope;  // unused by these tables
};

// The page making a call: local when the shell served it itself, else its current address.
struct PageOrigin {
  bool local = false;
  std::string_view url;                 // the web view's current address, read natively
  const weburl::Url* parsed = nullptr;  // `url` parsed already, when the caller has it
};

class AccessAuthority {
 public:
  std::map<std::string, PermissionManifest> manifests;
  std::map<std::string, std::vector<ResolvedCommand>, std::less<>> allowed;
  std::map<std::string, std::vector<ResolvedCommand>, std::less<>> denied;
  std::map<std::string, std::vector<std::string>> command_scopes;
  std::vector<std::string> global_scope;
  bool check_local_calls = true;

  // Resolves a permission reference ("allow-tts-stop" of the application manifest,
  // "core:default", "core:window:allow-title") through the manifests and gives every command
  // it allows the grants. Unknown references are an error.
  Result<void> grant(std::string_view reference, const std::vector<ResolvedCommand>& grants);

  // The access check: the grants of `key` that admit the call, in table order; empty when the
  // call is refused.
  std::vector<const ResolvedCommand*> check(std::string_view key, std::string_view window_label,
                                            std::string_view webview_label,
                                            const PageOrigin& origin) const;

  // "Command <key> not allowed by ACL"
  static std::string refusal(std::string_view key);
};

// The name of the application's own manifest.
inline constexpr std::string_view kAppManifest = "__app-acl__";

}  // namespace shell
