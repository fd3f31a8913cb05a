// The speech commands, inline on the main thread: the speech tool runs as a child process that
// they wait for.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

Answer tts_stop(const Call& call);
Answer tts_speak(const Call& call);
Answer tts_available(const Call& call);

inline constexpr CommandRow kSpeechCommands[] = {
    {"tts_stop", tts_stop},
    {"tts_speak", tts_speak},
    {"tts_available", tts_available},
};

}  // namespace tamvo::commands
