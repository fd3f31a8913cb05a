// A window as the page commands reach it: the one that made a call, or another of the
// application's. The dispatcher's are the shell's windows; a test's record what was asked.
#pragma once

#include <string>

#include "base/result.h"

namespace tamvo::core {

// The operations of shell::Window that commands use, with the application's result type. Once
// the window is gone every operation fails.
class CommandWindow {
 public:
  virtual ~CommandWindow() = default;

  virtual const std::string& label() const = 0;
  virtual base::Result<std::string> url() const = 0;  // the web view's current address

  virtual base::Result<void> show() const = 0;
  virtual base::Result<void> set_focus() const = 0;
  virtual base::Result<void> close() const = 0;
  virtual base::Result<void> set_decorations(bool on) const = 0;
  virtual base::Result<void> maximize() const = 0;
  virtual base::Result<void> unmaximize() const = 0;
  virtual base::Result<void> set_fullscreen(bool on) const = 0;
  virtual base::Result<void> set_inner_size(double width, double height) const = 0;
  virtual base::Result<void> center() const = 0;

  virtual base::Result<void> navigate(const std::string& url) const = 0;
  virtual base::Result<void> clear_all_browsing_data() const = 0;
};

}  // namespace tamvo::core
