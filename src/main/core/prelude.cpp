/*
 * Builds each initialization script as text: one assignment per page global, its value quoted as a
 * string literal, followed by the bridge script. The assignments come first so that the globals
 * are already set when the bridge script's code runs.
 */
#include "prelude.h"

#include <tamvo_settings.h>

#include <bridge_init_script.h>
#include <weburl/url.h>

#include "script_quote.h"

namespace tamvo::core {

namespace {

// Only the value is quoted. The name is written as it stands, so it must be a plain identifier:
// name `X` with value `a"b` gives `window.X="a\"b";` and a line feed.
void append_global(std::string& out, std::string_view name, std::string_view value) {
  out += "window.";
  out += name;
  out += '=';
  out += quote_script_string(value);
  out += ";\n";
}

}  // namespace

std::string main_window_prelude(std::string_view start_address, std::string_view boot_language) {
  std::string out;
  append_global(out, "__VQ_PANEL_URL", start_address);
  append_global(out, "__VQ_BOOT_LANG", boot_language);
  return out;
}

std::string panel_window_prelude(std::string_view panel_address) {
  std::string out;
  append_global(out, "__VQ_PANEL_URL", panel_address);
  return out;
}

std::string main_window_init_script(std::string_view start_address,
                                    std::string_view boot_language) {
  return main_window_prelude(start_address, boot_language) + std::string(BRIDGE_INIT_SCRIPT);
}

std::string panel_window_init_script() {
  const auto panel = weburl::parse(PANEL_URL);
  // PANEL_URL is built from a host-name setting and always parses; its text is the fallback.
  const std::string address = panel ? panel->href() : std::string(PANEL_URL);
  return panel_window_prelude(address) + std::string(BRIDGE_INIT_SCRIPT);
}

}  // namespace tamvo::core
