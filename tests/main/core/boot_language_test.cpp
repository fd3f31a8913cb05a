#include "boot_language.h"

#include <gtest/gtest.h>

namespace tamvo::core {
namespace {

using Var = std::optional<std::string>;
const Var unset = std::nullopt;

struct BootCase {
  Var lc_all, lc_messages, lang;
  std::string expected;
};

TEST(BootLanguage, Table) {
  const BootCase cases[] = {
      {unset, unset, "en_US.UTF-8", "en"},
      {unset, unset, "pt-BR", "pt"},
      {unset, unset, "EN", "en"},
      {unset, unset, "sr@latin", "sr"},
      {"C", unset, "fa_IR.UTF-8", "fa"},
      {"", "de_DE", unset, "de"},
      {unset, unset, "fil_PH", ""},
      {unset, unset, " en_US", ""},
      {unset, unset, unset, ""},
      {unset, unset, ".UTF-8", ""},
      {"_x", "de.UTF-8", unset, "de"},
      {unset, unset, "\u00C9", "\u00E9"},  // two bytes after lower-casing
      {unset, unset, "\u0130", ""},        // full mapping gives 3 bytes: not a language
  };
  for (const auto& c : cases) {
    const LocaleEnv env{"fa", c.lc_all, c.lc_messages, c.lang};  // LANGUAGE is ignored
    EXPECT_EQ(boot_language(env), c.expected)
        << c.lc_all.value_or("-") << " | " << c.lc_messages.value_or("-") << " | "
        << c.lang.value_or("-");
  }
}

}  // namespace
}  // namespace tamvo::core
