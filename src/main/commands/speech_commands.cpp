// "tts_stop", "tts_speak" and "tts_available": inline, on the main thread.
#include "speech_commands.h"

#include "speech_tool.h"

namespace tamvo::commands {

core::Answer tts_stop(const core::Call&) {
  if (find_speech_tool()) cancel_speech();
  return shell::Json();
}

core::Answer tts_speak(const core::Call& call) {
  const auto text = core::args::read_string(call.args(), "text");
  if (!text) return base::failure(text.error());
  const auto lang = core::args::read_optional_string(call.args(), "lang");
  if (!lang) return base::failure(lang.error());
  const auto rate = core::args::read_rate(call.args());
  if (!rate) return base::failure(rate.error());

  if (!find_speech_tool()) return base::failure("no tts backend");
  const std::optional<std::string>& language = lang.value();
  return core::to_answer(
      speak_text(text.value(), language ? std::optional<std::string_view>(*language) : std::nullopt,
                 rate.value()));
}

core::Answer tts_available(const core::Call&) {
  // Probed once for the life of the process; only the main thread runs this.
  static const bool available = find_speech_tool().has_value();
  return shell::Json(available);
}

}  // namespace tamvo::commands
