// Label, size and title rules of new panel windows ("tamvo_open_window").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tamvo::commands {

inline constexpr std::string_view kDefaultPanelWindowLabel = "tamvo-game";
inline constexpr std::size_t kMaxPanelWindowLabel = 48;
// The platform's name in Persian script.
inline constexpr std::string_view kDefaultWindowTitle = "\u062A\u0627\u0645\u0641\u0648";

// Keeps ASCII letters, digits, '_' and '-' (at most 48 of them); "tamvo-game" when
// the label is absent, empty or keeps nothing.
std::string panel_window_label(std::optional<std::string_view> label);

// Inner size of a new panel window: 1280 x 800 by default, clamped to 480..7680 x 360..4320.
std::pair<double, double> panel_window_size(std::optional<double> width,
                                            std::optional<double> height);

// The given title (even an empty one), else the default title.
std::string default_window_title(std::optional<std::string> title);

}  // namespace tamvo::commands
