// The speech-dispatcher client "spd-say" as a child process.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tamvo::commands {

inline constexpr std::string_view kSpeechTool = "spd-say";

// "spd-say" when `which spd-say` starts and exits 0 (its output discarded), else none.
std::optional<std::string> find_speech_tool();

// Runs "spd-say -C" with the application's streams and waits; failures are ignored.
void cancel_speech();

// The speaking steps after the tool check: cut to 400 scalars, skip blank text,
// cancel earlier speech, start the speaking command with its output discarded.
base::Result<void> speak_text(std::string_view text, std::optional<std::string_view> lang,
                              float rate);

}  // namespace tamvo::commands
