// The speech commands, inline on the main thread: the speech tool runs as a child process that
// they wait for.
#pragma once

#include "command_row.h"

namespace tamvo::commands {

void tts_stop(shell::Invoke call);
void tts_speak(shell::Invoke call);
void tts_available(shell::Invoke call);

inline constexpr CommandRow kSpeechCommands[] = {
    {"tts_stop", tts_stop, Runs::Inline},
    {"tts_speak", tts_speak, Runs::Inline},
    {"tts_available", tts_available, Runs::Inline},
};

}  // namespace tamvo::commands
