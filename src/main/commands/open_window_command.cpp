// "tamvo_open_window": opens a panel window on an https page of the panel's host, or brings
// the window of that label to the front. A task: the shell builds windows on the main thread.
#include "args.h"
#include "panel_address.h"
#include "panel_window_settings.h"
#include "prelude.h"
#include "reply.h"
#include "shell/app.h"
#include "window_commands.h"

namespace tamvo::commands {

void tamvo_open_window(shell::Invoke call) {
  const shell::App app = call.app();
  const auto url = args::read_string(call, "url");
  if (!url) return reject(call, url.error());
  const auto width = args::read_optional_number(call, "width");
  if (!width) return reject(call, width.error());
  const auto height = args::read_optional_number(call, "height");
  if (!height) return reject(call, height.error());
  const auto label = args::read_optional_string(call, "label");
  if (!label) return reject(call, label.error());
  auto title = args::read_optional_string(call, "title");
  if (!title) return reject(call, title.error());

  const auto checked = check_panel_address(url.value());
  if (const auto* error = std::get_if<PanelAddressError>(&checked)) {
    switch (*error) {
      case PanelAddressError::NoPanelAddress:
        return reject(call, "tamvo_open_window: no panel address");
      case PanelAddressError::BadAddress:
        return reject(call, "tamvo_open_window: bad address");
      case PanelAddressError::ForeignHost:
        return reject(call, "tamvo_open_window: foreign host refused");
    }
  }

  const std::optional<std::string>& given_label = label.value();
  const std::string window_label = panel_window_label(
      given_label ? std::optional<std::string_view>(*given_label) : std::nullopt);
  if (const std::optional<shell::Window> existing = app.get_window(window_label)) {
    // errors of show and focus leave the window as it is
    (void)existing->show();
    (void)existing->set_focus();
    return call.responder().resolve(nullptr);
  }

  shell::WindowSettings settings;
  settings.label = window_label;
  settings.page = shell::ExternalPage{std::get<std::string>(checked)};
  settings.title = default_window_title(std::move(title.value()));
  std::tie(settings.width, settings.height) = panel_window_size(width.value(), height.value());
  settings.focused = true;
  settings.init_scripts = {panel_window_init_script()};

  const shell::Result<shell::Window> built = app.build_window(std::move(settings));
  if (!built) return reject(call, built.error().message);
  (void)built.value().set_focus();  // built focused; a refused focus leaves it as built
  call.responder().resolve(nullptr);
}

}  // namespace tamvo::commands
