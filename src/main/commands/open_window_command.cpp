// "tamvo_open_window": opens a panel window on an https page of the panel's host, or brings
// the window of that label to the front. A task: the shell builds windows on the main thread.
#include "panel_address.h"
#include "panel_window_settings.h"
#include "prelude.h"
#include "window_commands.h"

namespace tamvo::commands {
namespace {

core::Answer open_panel_window(const core::Call& call) {
  const auto url = core::args::read_string(call.args(), "url");
  if (!url) return base::failure(url.error());
  const auto width = core::args::read_optional_number(call.args(), "width");
  if (!width) return base::failure(width.error());
  const auto height = core::args::read_optional_number(call.args(), "height");
  if (!height) return base::failure(height.error());
  const auto label = core::args::read_optional_string(call.args(), "label");
  if (!label) return base::failure(label.error());
  auto title = core::args::read_optional_string(call.args(), "title");
  if (!title) return base::failure(title.error());

  const auto checked = check_panel_address(url.value());
  if (const auto* error = std::get_if<PanelAddressError>(&checked)) {
    switch (*error) {
      case PanelAddressError::NoPanelAddress:
        return base::failure("tamvo_open_window: no panel address");
      case PanelAddressError::BadAddress:
        return base::failure("tamvo_open_window: bad address");
      case PanelAddressError::ForeignHost:
        return base::failure("tamvo_open_window: foreign host refused");
    }
  }

  const std::optional<std::string>& given_label = label.value();
  const std::string window_label = panel_window_label(
      given_label ? std::optional<std::string_view>(*given_label) : std::nullopt);
  if (const auto existing = call.find_window(window_label)) {
    // errors of show and focus leave the window as it is
    (void)existing->show();
    (void)existing->set_focus();
    return shell::Json();
  }

  shell::WindowSettings settings;
  settings.label = window_label;
  settings.page = shell::ExternalPage{std::get<std::string>(checked)};
  settings.title = default_window_title(std::move(title.value()));
  std::tie(settings.width, settings.height) = panel_window_size(width.value(), height.value());
  settings.focused = true;
  settings.init_scripts = {core::panel_window_init_script()};

  const auto built = call.build_window(std::move(settings));
  if (!built) return base::failure(built.error());
  (void)built.value()->set_focus();  // built focused; a refused focus leaves it as built
  return shell::Json();
}

}  // namespace

void tamvo_open_window(const core::Call& call, shell::Responder responder) {
  core::answer(responder, open_panel_window(call));
}

}  // namespace tamvo::commands
