// Cleaning of a downloaded installer's file name, and the installer kinds.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tamvo::commands {

inline constexpr std::size_t kMaxInstallerName = 128;

enum class InstallerKind { Exe, Msi, AppImage, Deb };

// The last path component (after '/' or '\'), only [A-Za-z0-9._-] kept, leading and
// trailing dots removed; "bad installer name" when empty or longer than 128 bytes,
// "unsupported installer kind" when it ends in none of the four kinds.
base::Result<std::string> clean_installer_name(std::string_view filename);

// Kind by the ASCII-lower-cased name, tested as ".exe", ".msi", ".appimage", ".deb";
// a name with none of them counts as Deb (it is handed to the desktop's opener).
InstallerKind installer_kind(std::string_view name);

}  // namespace tamvo::commands
