#include "own_page.h"

#include "panel_address.h"

namespace tamvo::commands {

bool is_own_app_page(const core::CommandWindow& window) {
  const base::Result<std::string> address = window.url();
  return is_own_page_address(
      address.ok() ? std::optional<std::string_view>(address.value()) : std::nullopt,
      window.label());
}

}  // namespace tamvo::commands
