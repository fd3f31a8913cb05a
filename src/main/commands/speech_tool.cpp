#include "speech_tool.h"

#include "child_process.h"
#include "speech_text.h"

namespace tamvo::commands {

std::optional<std::string> find_speech_tool() {
  ChildCommand which{"which", {"which", std::string(kSpeechTool)}, {}};
  which.streams.output = StreamMode::Null;
  which.streams.error = StreamMode::Null;
  if (!run_to_success(which)) return std::nullopt;
  return std::string(kSpeechTool);
}

void cancel_speech() {
  run_to_success({std::string(kSpeechTool), {std::string(kSpeechTool), "-C"}, {}});
}

base::Result<void> speak_text(std::string_view text, std::optional<std::string_view> lang,
                              float rate) {
  const std::string_view spoken = first_scalars(text, kMaxSpokenScalars);
  if (is_blank_text(spoken)) return {};
  cancel_speech();
  ChildCommand speak{std::string(kSpeechTool), {std::string(kSpeechTool)}, {}};
  for (auto& arg : speaking_arguments(spoken, lang, rate)) speak.argv.push_back(std::move(arg));
  speak.streams.output = StreamMode::Null;
  speak.streams.error = StreamMode::Null;
  return start_detached(speak);
}

}  // namespace tamvo::commands
