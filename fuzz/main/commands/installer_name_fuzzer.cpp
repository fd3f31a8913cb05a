// The cleaned installer name can never leave the update folder or carry a foreign kind.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "installer_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamvo::commands;
  const std::string_view filename(reinterpret_cast<const char*>(data), size);
  const base::Result<std::string> cleaned = clean_installer_name(filename);
  if (!cleaned.ok()) {
    if (cleaned.error() != "bad installer name" &&
        cleaned.error() != "unsupported installer kind") {
      std::abort();
    }
    return 0;
  }
  const std::string& name = cleaned.value();
  // The emptiness test comes first because front() and back() need at least one character.
  if (name.empty() || name.size() > kMaxInstallerName || name.front() == '.' ||
      name.back() == '.' || name == "." || name == "..") {
    std::abort();
  }
  for (const char c : name) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
    if (!allowed) std::abort();
  }
  // The name is a subsequence of the last component of the input.
  const std::string_view last = filename.substr(filename.find_last_of("/\\") + 1);
  // Each search starts just after the previous match, so order counts and no input byte is used
  // twice: "ab.exe" is found in "a b.exe", but "ba.exe" is not. Without a separator, npos + 1
  // wraps to 0 and the whole input is the last component.
  std::size_t at = 0;
  for (const char c : name) {
    at = last.find(c, at);
    if (at == std::string_view::npos) std::abort();
    ++at;
  }
  std::string lower = name;
  // Lower-cased so that a name ending in ".EXE" also passes the check of the kind.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const auto ends = [&](std::string_view s) {
    // The size test keeps the subtraction from wrapping when the name is shorter than the ending.
    return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
  };
  if (!ends(".exe") && !ends(".msi") && !ends(".appimage") && !ends(".deb")) std::abort();
  return 0;
}
