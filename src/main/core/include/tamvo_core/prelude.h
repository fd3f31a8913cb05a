// The one initialization script of each panel window: a prelude that defines the page globals
// __VQ_PANEL_URL (and, in the main window, __VQ_BOOT_LANG), then BRIDGE_INIT_SCRIPT.
#pragma once

#include <string>
#include <string_view>

namespace tamvo::core {

// window.__VQ_PANEL_URL=<start>;\n window.__VQ_BOOT_LANG=<lang>;\n
std::string main_window_prelude(std::string_view start_address, std::string_view boot_language);
// window.__VQ_PANEL_URL=<panel address>;\n
std::string panel_window_prelude(std::string_view panel_address);

// The prelude followed by BRIDGE_INIT_SCRIPT.
std::string main_window_init_script(std::string_view start_address, std::string_view boot_language);
// For further panel windows: the prelude of PANEL_URL in its parsed, serialised form.
std::string panel_window_init_script();

}  // namespace tamvo::core
