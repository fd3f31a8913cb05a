// The page commands the application handles, matched by exact name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamvo {

enum class Command : std::uint8_t {
  TtsStop,
  TtsSpeak,
  TtsAvailable,
  GateOpen,
  GateShow,
  AppReady,
  WindowCtl,
  OpenWindow,
  SigninMint,
  UpdateBegin,
  UpdateChunk,
  SigninShare,
  SigninState,
  SigninForget,
  UpdateInstall,
  OpenAppWindow,
  SigninForgetHere,
};

inline constexpr std::size_t COMMAND_COUNT = 17;

// The command's name as pages send it.
std::string_view command_name(Command command) noexcept;

// Exact, case-sensitive match of the whole name; allocates nothing.
std::optional<Command> match_command(std::string_view name) noexcept;

}  // namespace tamvo
