#include "panel_window_settings.h"

#include <algorithm>

namespace tamvo::commands {
namespace {

bool is_label_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

std::string panel_window_label(std::optional<std::string_view> label) {
  std::string kept;
  // Non-ASCII characters consist of bytes >= 0x80 only, so a byte walk drops them whole.
  for (const char c : label.value_or(std::string_view{})) {
    if (kept.size() == kMaxPanelWindowLabel) break;
    if (is_label_char(c)) kept.push_back(c);
  }
  return kept.empty() ? std::string(kDefaultPanelWindowLabel) : kept;
}

std::pair<double, double> panel_window_size(std::optional<double> width,
                                            std::optional<double> height) {
  return {std::clamp(width.value_or(1280.0), 480.0, 7680.0),
          std::clamp(height.value_or(800.0), 360.0, 4320.0)};
}

std::string default_window_title(std::optional<std::string> title) {
  return title ? std::move(*title) : std::string(kDefaultWindowTitle);
}

}  // namespace tamvo::commands
