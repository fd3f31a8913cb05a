#include "permission_decision.h"

#include <gtest/gtest.h>

namespace tamvo::commands {
namespace {

TEST(PermissionDecision, OnlyLocationAndMediaOnThePermissionHost) {
  using K = PermissionKind;
  const std::optional<std::string_view> none;
  const struct {
    std::optional<std::string_view> page_host, permission_host;
    K kind;
    bool allowed;
  } cases[] = {
      {"app.tamvo.example", "app.tamvo.example", K::Geolocation, true},
      {"app.tamvo.example", "app.tamvo.example", K::UserMedia, true},
      {"app.tamvo.example", "app.tamvo.example", K::Other, false},
      {"evil.example", "app.tamvo.example", K::UserMedia, false},
      {"app.tamvo.example.", "app.tamvo.example", K::UserMedia, false},
      {"app.tamvo.exampl", "app.tamvo.example", K::Geolocation, false},
      {"App.tamvo.example", "app.tamvo.example", K::Geolocation, false},
      {"", "app.tamvo.example", K::Geolocation, false},
      {none, "app.tamvo.example", K::Geolocation, false},
      {"app.tamvo.example", none, K::Geolocation, false},
      {none, none, K::UserMedia, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(allow_permission(c.page_host, c.permission_host, c.kind), c.allowed)
        << c.page_host.value_or("(none)") << " / " << c.permission_host.value_or("(none)")
        << " kind " << static_cast<int>(c.kind);
  }
}

}  // namespace
}  // namespace tamvo::commands
