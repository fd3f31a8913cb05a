// "tamvo_open_app_window": starts another, independent instance on a panel address.
#include "child_process.h"
#include "gate_commands.h"
#include "panel_address.h"

namespace tamvo::commands {

core::Answer tamvo_open_app_window(const core::Call& call) {
  const auto url = core::args::read_string(call.args(), "url");
  if (!url) return base::failure(url.error());

  const auto checked = check_panel_address(url.value());
  if (const auto* error = std::get_if<PanelAddressError>(&checked)) {
    switch (*error) {
      case PanelAddressError::NoPanelAddress:
        return base::failure("tamvo_open_app_window: no panel address");
      case PanelAddressError::BadAddress:
        return base::failure("bad address");
      case PanelAddressError::ForeignHost:
        return base::failure("foreign host refused");
    }
  }
  const base::Result<std::string> executable = own_executable_path();
  if (!executable.ok()) return base::failure(executable.error());
  // The new instance takes the normalised address as its start address.
  return core::to_answer(start_detached(
      {executable.value(), {executable.value(), std::get<std::string>(checked)}, {}}));
}

}  // namespace tamvo::commands
