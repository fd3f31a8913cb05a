/*
 * Assembles the context in steps, filling the configuration first because the version and package
 * details are taken from it, then adding the page and the access tables. A failing step returns
 * its error in place of the context.
 */
#include "host_context.h"

#include <shell/access_tables.h>

#include "host_access_json.h"
#include "host_page_br.h"
#include "tamvo_settings.h"

namespace shell_test_host {

shell::Result<shell::AppContext> host_context() {
  shell::AppContext context;
  // The tests read the identity back through the page API, as they would of the application.
  shell::AppConfig& config = context.config;
  config.product_name = "Tamvo-brevanta";
  config.version = "1.0.0";
  config.identifier = tamvo::APP_IDENTIFIER;
  config.with_global_api = true;
  context.global_api_scripts = std::vector<std::string>{std::string(shell::global_api_script())};

  auto version = shell::Version::parse(config.version);
  if (!version) return version.error();
  context.package_info = {config.product_name, std::move(version).value(), "", "",
                          "shell_test_host"};

  // The span only refers to the compressed array and copies nothing.
  context.assets.pages.emplace("/index.html", std::span<const std::uint8_t>(kHostPageBrotli));

  // Malformed JSON throws while rejected tables come back as a result; both leave here as an error
  // value.
  try {
    auto acl = shell::access_from_tables(nlohmann::json::parse(kHostAccessJson));
    if (!acl) return acl.error();
    context.acl = std::move(acl).value();
  } catch (const nlohmann::json::exception& e) {
    return shell::Error{std::string("invalid host access tables: ") + e.what()};
  }
  return context;
}

}  // namespace shell_test_host
