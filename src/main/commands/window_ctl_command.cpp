// "tamvo_window_ctl": sizes, closes, frames, maximises, fills the screen with or raises the
// calling window. A task: window operations are carried out on the main thread by the shell.
#include "window_commands.h"
#include "window_ctl_op.h"

namespace tamvo::commands {
namespace {

base::Result<void> run_op(const core::CommandWindow& window, WindowOp op,
                          std::optional<double> width, std::optional<double> height) {
  switch (op) {
    case WindowOp::Size: {
      const auto [w, h] = window_ctl_size(width, height);
      // leaving full screen or maximised may fail harmlessly
      (void)window.set_fullscreen(false);
      (void)window.unmaximize();
      if (auto sized = window.set_inner_size(w, h); !sized) return sized;
      (void)window.center();  // a window the manager will not move keeps its place
      return {};
    }
    case WindowOp::Close:
      return window.close();
    case WindowOp::Front:
      (void)window.show();  // the focus request below reports what matters
      return window.set_focus();
    case WindowOp::Framed:
      return window.set_decorations(true);
    case WindowOp::Frameless:
      return window.set_decorations(false);
    case WindowOp::Maximize:
      return window.maximize();
    case WindowOp::Fullscreen:
      return window.set_fullscreen(true);
  }
  return {};
}

core::Answer control_window(const core::Call& call) {
  const auto window = call.window();
  if (!window) return base::failure(window.error());
  const auto op = core::args::read_string(call.args(), "op");
  if (!op) return base::failure(op.error());
  const auto width = core::args::read_optional_number(call.args(), "width");
  if (!width) return base::failure(width.error());
  const auto height = core::args::read_optional_number(call.args(), "height");
  if (!height) return base::failure(height.error());

  const std::optional<WindowOp> known = parse_window_op(op.value());
  if (!known) return base::failure(std::string(kUnknownWindowOp));
  return core::to_answer(run_op(*window.value(), *known, width.value(), height.value()));
}

}  // namespace

void tamvo_window_ctl(const core::Call& call, shell::Responder responder) {
  core::answer(responder, control_window(call));
}

}  // namespace tamvo::commands
