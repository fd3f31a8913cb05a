// "tamvo_open_app_window": starts another, independent instance on a panel address.
#include "args.h"
#include "child_process.h"
#include "gate_commands.h"
#include "panel_address.h"
#include "reply.h"

namespace tamvo::commands {

void tamvo_open_app_window(shell::Invoke call) {
  const auto url = args::read_string(call, "url");
  if (!url) return reject(call, url.error());

  const auto checked = check_panel_address(url.value());
  if (const auto* error = std::get_if<PanelAddressError>(&checked)) {
    switch (*error) {
      case PanelAddressError::NoPanelAddress:
        return reject(call, "tamvo_open_app_window: no panel address");
      case PanelAddressError::BadAddress:
        return reject(call, "bad address");
      case PanelAddressError::ForeignHost:
        return reject(call, "foreign host refused");
    }
  }
  const base::Result<std::string> executable = own_executable_path();
  if (!executable.ok()) return reject(call, executable.error());
  // The new instance takes the normalised address as its start address.
  answer_null(call,
              start_detached(
                  {executable.value(), {executable.value(), std::get<std::string>(checked)}, {}}));
}

}  // namespace tamvo::commands
