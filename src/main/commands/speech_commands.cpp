// "tts_stop", "tts_speak" and "tts_available": inline, on the main thread.
#include "speech_commands.h"

#include "args.h"
#include "reply.h"
#include "speech_tool.h"

namespace tamvo::commands {

void tts_stop(shell::Invoke call) {
  if (find_speech_tool()) cancel_speech();
  call.responder().resolve(nullptr);
}

void tts_speak(shell::Invoke call) {
  const auto text = args::read_string(call, "text");
  if (!text) return reject(call, text.error());
  const auto lang = args::read_optional_string(call, "lang");
  if (!lang) return reject(call, lang.error());
  const auto rate = args::read_rate(call);
  if (!rate) return reject(call, rate.error());

  if (!find_speech_tool()) return reject(call, "no tts backend");
  const std::optional<std::string>& language = lang.value();
  answer_null(call, speak_text(text.value(),
                               language ? std::optional<std::string_view>(*language) : std::nullopt,
                               rate.value()));
}

void tts_available(shell::Invoke call) {
  // Probed once for the life of the process; only the main thread runs this.
  static const bool available = find_speech_tool().has_value();
  call.responder().resolve(available);
}

}  // namespace tamvo::commands
