#include "command_table.h"

#include <array>
#include <cstring>

namespace tamvo {

namespace {

struct Entry {
  std::string_view name;
  Command command;
};

// Ordered by name length, so that a length selects a short run of candidates.
constexpr std::array<Entry, COMMAND_COUNT> ENTRIES = {{
    {"tts_stop", Command::TtsStop},
    {"tts_speak", Command::TtsSpeak},
    {"tts_available", Command::TtsAvailable},
    {"tamvo_gate_open", Command::GateOpen},
    {"tamvo_gate_show", Command::GateShow},
    {"tamvo_app_ready", Command::AppReady},
    {"tamvo_window_ctl", Command::WindowCtl},
    {"tamvo_open_window", Command::OpenWindow},
    {"tamvo_signin_mint", Command::SigninMint},
    {"tamvo_update_begin", Command::UpdateBegin},
    {"tamvo_update_chunk", Command::UpdateChunk},
    {"tamvo_signin_share", Command::SigninShare},
    {"tamvo_signin_state", Command::SigninState},
    {"tamvo_signin_forget", Command::SigninForget},
    {"tamvo_update_install", Command::UpdateInstall},
    {"tamvo_open_app_window", Command::OpenAppWindow},
    {"tamvo_signin_forget_here", Command::SigninForgetHere},
}};

constexpr std::size_t SHORTEST = 8;
constexpr std::size_t LONGEST = 24;

// For each length, the first entry of that length and how many there are.
struct Run {
  std::uint8_t first = 0;
  std::uint8_t count = 0;
};

constexpr std::array<Run, LONGEST + 1> make_runs() {
  std::array<Run, LONGEST + 1> runs{};
  for (std::size_t i = 0; i < ENTRIES.size(); ++i) {
    Run& run = runs[ENTRIES[i].name.size()];
    if (run.count == 0) run.first = static_cast<std::uint8_t>(i);
    ++run.count;
  }
  return runs;
}

constexpr auto RUNS = make_runs();

constexpr bool sorted_by_length() {
  for (std::size_t i = 1; i < ENTRIES.size(); ++i) {
    if (ENTRIES[i - 1].name.size() > ENTRIES[i].name.size()) return false;
  }
  return ENTRIES.front().name.size() == SHORTEST && ENTRIES.back().name.size() == LONGEST;
}
static_assert(sorted_by_length());

}  // namespace

std::string_view command_name(Command command) noexcept {
  for (const Entry& entry : ENTRIES) {
    if (entry.command == command) return entry.name;
  }
  return {};
}

std::optional<Command> match_command(std::string_view name) noexcept {
  if (name.size() < SHORTEST || name.size() > LONGEST) return std::nullopt;
  const Run run = RUNS[name.size()];
  for (std::size_t i = run.first; i < std::size_t{run.first} + run.count; ++i) {
    if (std::memcmp(ENTRIES[i].name.data(), name.data(), name.size()) == 0) {
      return ENTRIES[i].command;
    }
  }
  return std::nullopt;
}

}  // namespace tamvo
