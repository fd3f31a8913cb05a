#include "window_ctl_op.h"

#include <algorithm>
#include <array>

namespace tamvo::commands {

std::optional<WindowOp> parse_window_op(std::string_view op) {
  static constexpr std::array<std::pair<std::string_view, WindowOp>, 7> kOps{{
      {"size", WindowOp::Size},
      {"close", WindowOp::Close},
      {"front", WindowOp::Front},
      {"framed", WindowOp::Framed},
      {"frameless", WindowOp::Frameless},
      {"maximize", WindowOp::Maximize},
      {"fullscreen", WindowOp::Fullscreen},
  }};
  for (const auto& [name, value] : kOps) {
    if (name == op) return value;
  }
  return std::nullopt;
}

std::pair<double, double> window_ctl_size(std::optional<double> width,
                                          std::optional<double> height) {
  return {std::clamp(width.value_or(1280.0), 320.0, 7680.0),
          std::clamp(height.value_or(800.0), 240.0, 4320.0)};
}

}  // namespace tamvo::commands
