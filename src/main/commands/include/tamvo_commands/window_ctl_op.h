// The operations of "tamvo_window_ctl" and the size rule of its "size" op.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace tamvo::commands {

enum class WindowOp { Size, Close, Front, Framed, Frameless, Maximize, Fullscreen };

inline constexpr std::string_view kUnknownWindowOp = "tamvo_window_ctl: unknown op";

// Exact, case-sensitive match of the op name; none for anything else.
std::optional<WindowOp> parse_window_op(std::string_view op);

// Width and height for "size": 1280 x 800 by default, clamped to 320..7680 x 240..4320.
std::pair<double, double> window_ctl_size(std::optional<double> width,
                                          std::optional<double> height);

}  // namespace tamvo::commands
