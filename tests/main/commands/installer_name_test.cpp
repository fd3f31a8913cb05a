/*
 * Checks the two steps that take a file name to an installer kind: clean_installer_name reduces it
 * to a bare name or an error, and installer_kind picks the kind from the suffix. Each test runs a
 * table of inputs, and the cleaning test folds value and error text into one expected string.
 */
#include "installer_name.h"

#include <gtest/gtest.h>

namespace tamvo::commands {
namespace {

TEST(InstallerName, Cleaning) {
  // 124 letters and ".deb" make 128 characters, the longest name accepted. One more letter is
  // refused, while dots around the name are stripped before the length counts.
  const std::string longest = std::string(124, 'a') + ".deb";
  const struct {
    std::string filename;
    std::string expected;  // the cleaned name, or the error text
  } cases[] = {
      {"../../x/Setup 7.EXE", "Setup7.EXE"},
      {"..update.deb..", "update.deb"},
      {"....", "bad installer name"},
      {"dir/", "bad installer name"},
      {"dir\\", "bad installer name"},
      {"", "bad installer name"},
      {"installer.tar.gz", "unsupported installer kind"},
      {"C:\\Users\\me\\Tamvo.MSI", "Tamvo.MSI"},
      {"a/b\\c/Tamvo-1.2_x86.AppImage", "Tamvo-1.2_x86.AppImage"},
      {"..\\..\\evil.deb", "evil.deb"},
      {"\u062a\u0627\u0645\u0641\u0648.deb", "unsupported installer kind"},  // "deb" is left
      {"t\u00e4mvo\n.deb", "tmvo.deb"},
      {"setup.exe ", "setup.exe"},
      {"deb", "unsupported installer kind"},
      {".exe", "unsupported installer kind"},
      {"x.exe", "x.exe"},
      {longest, longest},
      {"a" + longest, "bad installer name"},
      {"..." + longest + "...", longest},
      {"setup.deb.txt", "unsupported installer kind"},
  };
  // The rows also fix the order of the steps. "../../x/Setup 7.EXE" is first cut to "Setup 7.EXE"
  // and then loses the space; ".exe" loses its leading dot first, so no suffix is left to
  // recognise.
  for (const auto& c : cases) {
    const base::Result<std::string> cleaned = clean_installer_name(c.filename);
    EXPECT_EQ(cleaned.ok() ? cleaned.value() : cleaned.error(), c.expected) << c.filename;
  }
}

TEST(InstallerName, KindsByLowerCasedSuffix) {
  const struct {
    std::string_view name;
    InstallerKind kind;
  } cases[] = {{"Setup7.EXE", InstallerKind::Exe},          {"a.msi", InstallerKind::Msi},
               {"Tamvo.AppImage", InstallerKind::AppImage}, {"a.APPIMAGE", InstallerKind::AppImage},
               {"update.deb", InstallerKind::Deb},          {"other.bin", InstallerKind::Deb}};
  // installer_kind refuses nothing: "other.bin" falls through to Deb. Unsupported suffixes
  // therefore have to be turned away by the cleaning step before it.
  for (const auto& c : cases) EXPECT_EQ(installer_kind(c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace tamvo::commands
