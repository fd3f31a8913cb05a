#include "installer_name.h"

#include <array>
#include <utility>

namespace tamvo::commands {
namespace {

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

bool ends_with_lower(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

constexpr std::array<std::pair<std::string_view, InstallerKind>, 4> kKinds{{
    {".exe", InstallerKind::Exe},
    {".msi", InstallerKind::Msi},
    {".appimage", InstallerKind::AppImage},
    {".deb", InstallerKind::Deb},
}};

}  // namespace

base::Result<std::string> clean_installer_name(std::string_view filename) {
  const std::size_t slash = filename.find_last_of("/\\");
  if (slash != std::string_view::npos) filename.remove_prefix(slash + 1);

  std::string name;
  for (const char c : filename) {
    if (is_name_char(c)) name.push_back(c);
  }
  const std::size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) {
    name.clear();
  } else {
    name = name.substr(first, name.find_last_not_of('.') - first + 1);
  }
  if (name.empty() || name.size() > kMaxInstallerName) {
    return base::failure("bad installer name");
  }
  for (const auto& [suffix, kind] : kKinds) {
    if (ends_with_lower(name, suffix)) return name;
  }
  return base::failure("unsupported installer kind");
}

InstallerKind installer_kind(std::string_view name) {
  for (const auto& [suffix, kind] : kKinds) {
    if (ends_with_lower(name, suffix)) return kind;
  }
  return InstallerKind::Deb;
}

}  // namespace tamvo::commands
