// The application context: identity, version, icon, embedded page and settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_context.h"
#include "tamvo_settings.h"

namespace tamvo::entry {
namespace {

shell::AppContext build() {
  auto built = build_app_context(embedded_assets());
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error());
  return std::move(built).value();
}

TEST(AppContext, PackageInfo) {
  shell::AppContext context = build();
  const shell::PackageInfo& info = context.package_info;
  EXPECT_EQ(info.name, "Tamvo-brevanta");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(info.version, (shell::Version{1, 0, 0, "", ""}));
  EXPECT_EQ(info.version.to_string(), "1.0.0");
  EXPECT_EQ(info.authors, "Tamvo");
  EXPECT_EQ(info.description, "Tamvo desktop standalone \xE2\x80\x94 brevanta");
  // size() counts bytes: 25 before the dash, 3 for the dash in UTF-8 and 9 after it make 37,
  // though the text has 35 characters.
  EXPECT_EQ(info.description.size(), 37u);
  EXPECT_EQ(info.internal_name, "tamvo_brevanta");
}

TEST(AppContext, Config) {
  shell::AppContext context = build();
  const shell::AppConfig& config = context.config;
  EXPECT_EQ(config.product_name, "Tamvo-brevanta");
  EXPECT_EQ(config.identifier, tamvo::APP_IDENTIFIER);
  EXPECT_EQ(config.window_count, 0u);
  EXPECT_TRUE(config.with_global_api);
  EXPECT_FALSE(config.freeze_prototype);
  EXPECT_FALSE(config.content_security_policy.has_value());
  EXPECT_FALSE(config.asset_protocol_enabled);
  EXPECT_TRUE(config.asset_protocol_scope.empty());
  EXPECT_FALSE(config.isolation_pattern);
  EXPECT_FALSE(config.enable_gtk_app_id);
  EXPECT_EQ(config.frontend_dist, "../dist-stub");
  EXPECT_EQ(config.bundle.icons,
            (std::vector<std::string>{"32x32.png", "128x128.png", "128x128@2x.png", "icon.png",
                                      "icon.ico"}));
  EXPECT_FALSE(context.app_icon.has_value());
  // Ends the test when the optional is empty, because the next lines dereference it.
  ASSERT_TRUE(context.global_api_scripts.has_value());
  ASSERT_EQ(context.global_api_scripts->size(), 1u);
  EXPECT_NE(context.global_api_scripts->front().find("__TAMVO_SHELL__"), std::string::npos);
}

TEST(AppContext, DefaultWindowIcon) {
  shell::AppContext context = build();
  const shell::Icon& icon = context.default_window_icon;
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  // 32 * 32 pixels of four bytes each; stopping on another size keeps the indexing below in
  // bounds.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Pixels are numbered row by row, so the corners are 0, 31, 992 and 1023. Alpha is the fourth
  // byte of a pixel, for the last one 1023 * 4 + 3 = 4095.
  for (std::size_t pixel : {0u, 31u, 31u * 32u, 32u * 32u - 1u})
    EXPECT_EQ(icon.rgba[pixel * 4 + 3], 0) << "corner pixel " << pixel;
  // An entirely zero image would pass the corner checks, so some byte has to be set.
  EXPECT_TRUE(std::any_of(icon.rgba.begin(), icon.rgba.end(), [](auto b) { return b != 0; }));
}

TEST(AppContext, EmbeddedStubPage) {
  shell::AppContext context = build();
  const shell::EmbeddedAssets& assets = context.assets;
  ASSERT_EQ(assets.pages.size(), 1u);
  auto stored = assets.stored("/index.html");
  ASSERT_TRUE(stored.has_value());
  // stored() gives the compressed bytes, which must be fewer than the 472 that get() returns after
  // decoding.
  EXPECT_LT(stored->size(), 472u);
  std::printf("stored /index.html: %zu bytes\n", stored->size());

  auto page = assets.get("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(page->size(), 472u);
  EXPECT_TRUE(page->starts_with("<!doctype html>\n<!--"));
  EXPECT_TRUE(page->ends_with("-->\n<html><body></body></html>\n"));
  EXPECT_EQ(std::count(page->begin(), page->end(), '\n'), 10);

  // Keys match exactly: a missing slash is not supplied, a directory has no index fallback, case
  // counts and dot segments are not resolved.
  for (const char* key : {"index.html", "/", "", "/index.htm", "/INDEX.HTML", "/../index.html"})
    EXPECT_FALSE(assets.get(key).has_value()) << key;
  EXPECT_TRUE(assets.global_csp_hashes.empty());
  EXPECT_TRUE(assets.page_csp_hashes.empty());
}

TEST(EmbeddedAssets, CorruptDataIsNoPage) {
  // The page map holds spans, which do not own their bytes, so this array must outlive the assets.
  static const std::uint8_t garbage[] = {0xff, 0x00, 0x12, 0x34};
  shell::EmbeddedAssets assets = embedded_assets();
  auto stored = *assets.stored("/index.html");
  assets.pages.emplace("/garbage", std::span<const std::uint8_t>(garbage));
  // Half of a valid stream starts out decodable, so get() has to notice the early end and not
  // return a partial page.
  assets.pages.emplace("/truncated", stored.first(stored.size() / 2));
  EXPECT_FALSE(assets.get("/garbage").has_value());
  EXPECT_FALSE(assets.get("/truncated").has_value());
}

TEST(Version, ParsesSemanticVersions) {
  struct Case {
    const char* text;
    bool ok;
    shell::Version expected;
  };
  // Numbers go up to 2^64 - 1, and one more is refused, not wrapped. The first hyphen starts the
  // pre-release, so 1.2.3-rc-1+001 gives "rc-1" and "001". Leading zeros are kept in build text
  // but refused in a numeric pre-release part such as 01.
  const Case cases[] = {
      {"1.0.0", true, {1, 0, 0, "", ""}},
      {"0.10.200", true, {0, 10, 200, "", ""}},
      {"1.2.3-alpha.1", true, {1, 2, 3, "alpha.1", ""}},
      {"1.2.3+build.7", true, {1, 2, 3, "", "build.7"}},
      {"1.2.3-rc-1+001", true, {1, 2, 3, "rc-1", "001"}},
      {"18446744073709551615.0.0", true, {18446744073709551615u, 0, 0, "", ""}},
      {"18446744073709551616.0.0", false, {}},
      {"1.0", false, {}},
      {"1.0.0.8", false, {}},
      {"01.0.0", false, {}},
      {"1.0.0-", false, {}},
      {"1.0.0-01", false, {}},
      {"1.0.0-a..b", false, {}},
      {"1.0.0+", false, {}},
      {"1.0.0 ", false, {}},
      {"v1.0.0", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    auto version = shell::Version::parse(c.text);
    // Stops at the first wrong outcome, so value() is read only after a successful parse.
    ASSERT_EQ(version.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(version.value(), c.expected) << c.text;
      EXPECT_EQ(version.value().to_string(), c.text);
    }
  }
}

}  // namespace
}  // namespace tamvo::entry
