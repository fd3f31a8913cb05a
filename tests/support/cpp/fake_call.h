// A page call and its windows for the command handlers' unit tests: each records what a handler
// asked of it and answers as the test set it up, so that a handler runs without WebKit.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "call.h"
#include "command_row.h"

namespace tamvo::testing {

// A window that records each operation asked of it, such as "show" or "set_inner_size(800,600)".
class FakeWindow final : public core::CommandWindow {
 public:
  FakeWindow(std::string label, std::string url) : label_(std::move(label)), url_(std::move(url)) {}

  const std::vector<std::string>& operations() const { return operations_; }
  // Every later request of the operation of this name (without its arguments) fails with `error`.
  void fail(const std::string& operation, std::string error) {
    failures_[operation] = std::move(error);
  }

  const std::string& label() const override { return label_; }
  base::Result<std::string> url() const override { return url_; }
  base::Result<void> show() const override { return record("show"); }
  base::Result<void> set_focus() const override { return record("set_focus"); }
  base::Result<void> close() const override { return record("close"); }
  base::Result<void> set_decorations(bool on) const override;
  base::Result<void> maximize() const override { return record("maximize"); }
  base::Result<void> unmaximize() const override { return record("unmaximize"); }
  base::Result<void> set_fullscreen(bool on) const override;
  base::Result<void> set_inner_size(double width, double height) const override;
  base::Result<void> center() const override { return record("center"); }
  base::Result<void> navigate(const std::string& url) const override;
  base::Result<void> clear_all_browsing_data() const override;

 private:
  base::Result<void> record(const std::string& operation, const std::string& arguments = "") const;

  std::string label_;
  std::string url_;
  std::map<std::string, std::string> failures_;
  mutable std::vector<std::string> operations_;
};

// A call from `window` (none: the window is gone) to an application of FakeWindows.
class FakeCall final : public core::Call {
 public:
  // What window() fails with when the call has no window.
  static constexpr std::string_view kWindowGone = "window `main` no longer exists";

  FakeCall(std::string command, shell::InvokeBody body,
           std::shared_ptr<FakeWindow> window = nullptr);
  FakeCall(std::string command, const shell::Json& body,
           std::shared_ptr<FakeWindow> window = nullptr)
      : FakeCall(std::move(command), shell::InvokeBody(body), std::move(window)) {}

  template <class T>
  void manage(std::shared_ptr<T> value) {
    states_[typeid(T)] = std::move(value);
  }

  // The application's windows by label; build_window adds to them unless build_error is set.
  mutable std::map<std::string, std::shared_ptr<FakeWindow>> windows;
  std::optional<std::string> build_error;
  // What the handler asked: the settings of each window build, each event, each exit's delay.
  mutable std::vector<shell::WindowSettings> builds;
  mutable std::vector<std::pair<std::string, std::string>> events;
  mutable std::vector<std::chrono::milliseconds> exits;

  std::string_view command() const override { return command_; }
  const shell::InvokeBody& body() const override { return body_; }
  base::Result<std::shared_ptr<const core::CommandWindow>> window() const override;
  std::shared_ptr<const core::CommandWindow> find_window(const std::string& label) const override;
  base::Result<std::shared_ptr<const core::CommandWindow>> build_window(
      shell::WindowSettings settings) const override;
  base::Result<void> emit_json_text(std::string_view event,
                                    std::string payload_json) const override;
  void exit_after(std::chrono::milliseconds delay) const override { exits.push_back(delay); }

 private:
  std::shared_ptr<void> find_state(std::type_index type) const override;

  std::string command_;
  shell::InvokeBody body_;
  std::shared_ptr<FakeWindow> window_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

// An answer as the tests compare it: the JSON text of its value, or "error: " and its text.
std::string text_of(const core::Answer& answer);

// What a task's handler answered before it returned, as text_of writes it; "unanswered" if
// nothing.
std::string task_answer(core::TaskHandler handler, const core::Call& call);

}  // namespace tamvo::testing
