// The speech commands, inline on the main thread: the speech tool runs as a child process that
// they wait for.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

core::Answer tts_stop(const core::Call& call);
core::Answer tts_speak(const core::Call& call);
core::Answer tts_available(const core::Call& call);

inline constexpr core::CommandRow kSpeechCommands[] = {
    {"tts_stop", tts_stop},
    {"tts_speak", tts_speak},
    {"tts_available", tts_available},
};

}  // namespace tamvo::commands
