// Host checks against the built-in panel address, as the URL parser reads addresses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tamvo::commands {

// The host of an address, serialised by the URL parser; none when it does not parse or
// has no host.
std::optional<std::string> address_host(std::string_view address);

// The main window showing an https page on the panel's host (any port, path or query).
bool is_own_page_address(std::optional<std::string_view> page_address, std::string_view label);

enum class PanelAddressError { NoPanelAddress, BadAddress, ForeignHost };

// `url` parsed as an absolute address that must be https on the panel's host; answers its
// normalised serialisation.
std::variant<std::string, PanelAddressError> check_panel_address(std::string_view url);

}  // namespace tamvo::commands
