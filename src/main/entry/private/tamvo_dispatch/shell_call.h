// A page's call through the window shell, as the command handlers see it (call.h).
#pragma once

#include "call.h"
#include "shell/invoke.h"

namespace tamvo::entry {

class ShellCall final : public core::Call {
 public:
  explicit ShellCall(shell::Invoke invoke) : invoke_(std::move(invoke)) {}

  // Answers the page.
  const shell::Responder& responder() const { return invoke_.responder(); }

  std::string_view command() const override { return invoke_.command(); }
  const shell::InvokeBody& body() const override { return invoke_.body(); }
  base::Result<std::shared_ptr<const core::CommandWindow>> window() const override;
  std::shared_ptr<const core::CommandWindow> find_window(const std::string& label) const override;
  base::Result<std::shared_ptr<const core::CommandWindow>> build_window(
      shell::WindowSettings settings) const override;
  base::Result<void> emit_json_text(std::string_view event,
                                    std::string payload_json) const override;
  // After the delay the event loop is asked to end; once it is gone, the shell cleans up and
  // the process ends at once.
  void exit_after(std::chrono::milliseconds delay) const override;

 private:
  std::shared_ptr<void> find_state(std::type_index type) const override;

  shell::Invoke invoke_;
};

}  // namespace tamvo::entry
