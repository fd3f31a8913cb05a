#include "panel_address.h"

#include <weburl/url.h>

#include "tamvo_settings.h"

namespace tamvo::commands {
namespace {

// An https address whose host is byte-identical to the parsed panel address's host.
bool on_panel_host(const weburl::Url& url, const weburl::Url& panel) {
  return url.scheme() == "https" && url.host() && panel.host() && *url.host() == *panel.host();
}

}  // namespace

std::optional<std::string> address_host(std::string_view address) {
  const auto url = weburl::parse(address);
  if (!url || !url->host()) return std::nullopt;
  return std::string(*url->host());
}

bool is_own_page_address(std::optional<std::string_view> page_address, std::string_view label) {
  const auto panel = weburl::parse(PANEL_URL);
  if (!panel || !page_address) return false;
  const auto page = weburl::parse(*page_address);
  return page && on_panel_host(*page, *panel) && label == "main";
}

std::variant<std::string, PanelAddressError> check_panel_address(std::string_view url) {
  const auto panel = weburl::parse(PANEL_URL);
  if (!panel) return PanelAddressError::NoPanelAddress;
  const auto parsed = weburl::parse(url);
  if (!parsed) return PanelAddressError::BadAddress;
  if (!on_panel_host(*parsed, *panel)) return PanelAddressError::ForeignHost;
  return parsed->href();
}

}  // namespace tamvo::commands
