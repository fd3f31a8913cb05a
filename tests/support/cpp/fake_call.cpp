#include "fake_call.h"

#include <sstream>

namespace tamvo::testing {
namespace {

std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string flag(bool on) { return on ? "true" : "false"; }

}  // namespace

base::Result<void> FakeWindow::record(const std::string& operation,
                                      const std::string& arguments) const {
  operations_.push_back(arguments.empty() ? operation : operation + "(" + arguments + ")");
  if (const auto failure = failures_.find(operation); failure != failures_.end()) {
    return base::failure(failure->second);
  }
  return {};
}

base::Result<void> FakeWindow::set_decorations(bool on) const {
  return record("set_decorations", flag(on));
}

base::Result<void> FakeWindow::set_fullscreen(bool on) const {
  return record("set_fullscreen", flag(on));
}

base::Result<void> FakeWindow::set_inner_size(double width, double height) const {
  return record("set_inner_size", number(width) + "," + number(height));
}

base::Result<void> FakeWindow::navigate(const std::string& url) const {
  return record("navigate", url);
}

base::Result<void> FakeWindow::clear_all_browsing_data() const {
  return record("clear_all_browsing_data");
}

FakeCall::FakeCall(std::string command, shell::InvokeBody body, std::shared_ptr<FakeWindow> window)
    : command_(std::move(command)), body_(std::move(body)), window_(std::move(window)) {}

base::Result<std::shared_ptr<const core::CommandWindow>> FakeCall::window() const {
  if (!window_) return base::failure(std::string(kWindowGone));
  return std::shared_ptr<const core::CommandWindow>(window_);
}

std::shared_ptr<const core::CommandWindow> FakeCall::find_window(const std::string& label) const {
  const auto found = windows.find(label);
  if (found == windows.end()) return nullptr;
  return found->second;
}

base::Result<std::shared_ptr<const core::CommandWindow>> FakeCall::build_window(
    shell::WindowSettings settings) const {
  builds.push_back(settings);
  if (build_error) return base::failure(*build_error);
  const auto* page = std::get_if<shell::ExternalPage>(&settings.page);
  auto built = std::make_shared<FakeWindow>(settings.label, page ? page->url : "");
  windows[settings.label] = built;
  return std::shared_ptr<const core::CommandWindow>(built);
}

base::Result<void> FakeCall::emit_json_text(std::string_view event,
                                            std::string payload_json) const {
  events.emplace_back(event, std::move(payload_json));
  return {};
}

std::shared_ptr<void> FakeCall::find_state(std::type_index type) const {
  const auto found = states_.find(type);
  return found == states_.end() ? nullptr : found->second;
}

std::string text_of(const core::Answer& answer) {
  return answer ? answer.value().dump() : "error: " + answer.error();
}

std::string task_answer(core::TaskHandler handler, const core::Call& call) {
  std::string answered = "unanswered";
  handler(call, shell::Responder([&answered](core::Answer answer) { answered = text_of(answer); }));
  return answered;
}

}  // namespace tamvo::testing
