#include "command_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "gate_commands.h"
#include "signin_commands.h"
#include "speech_commands.h"
#include "update_commands.h"
#include "window_commands.h"

namespace tamvo::entry {

namespace {

// Ordered by name length, so that a length selects a short run of candidates.
template <std::size_t... N>
constexpr auto by_length(const core::CommandRow (&... features)[N]) {
  std::array<core::CommandRow, (N + ...)> rows{};
  auto out = rows.begin();
  ((out = std::copy(std::begin(features), std::end(features), out)), ...);
  std::sort(rows.begin(), rows.end(), [](const core::CommandRow& a, const core::CommandRow& b) {
    return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
  });
  return rows;
}

constexpr auto kRows =
    by_length(commands::kSpeechCommands, commands::kGateCommands, commands::kWindowCommands,
              commands::kUpdateCommands, app_signin::kSigninCommands);

// Handlers are checked by the table's unit test: g++ with -fsanitize=undefined cannot compare
// a function's address with null at compile time.
constexpr bool each_name_once() {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (kRows[i].name.empty()) return false;
    if (i > 0 && kRows[i - 1].name == kRows[i].name) return false;
  }
  return true;
}
static_assert(each_name_once());

constexpr std::size_t kShortest = kRows.front().name.size();
constexpr std::size_t kLongest = kRows.back().name.size();

// For each length, the first row of that length and how many there are.
struct Run {
  std::uint8_t first = 0;
  std::uint8_t count = 0;
};
static_assert(kRows.size() <= UINT8_MAX);

constexpr std::array<Run, kLongest + 1> make_runs() {
  std::array<Run, kLongest + 1> runs{};
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    Run& run = runs[kRows[i].name.size()];
    if (run.count == 0) run.first = static_cast<std::uint8_t>(i);
    ++run.count;
  }
  return runs;
}

constexpr auto kRuns = make_runs();

}  // namespace

std::span<const core::CommandRow> command_rows() noexcept { return kRows; }

const core::CommandRow* match_command(std::string_view name) noexcept {
  if (name.size() < kShortest || name.size() > kLongest) return nullptr;
  const Run run = kRuns[name.size()];
  for (std::size_t i = run.first; i < std::size_t{run.first} + run.count; ++i) {
    if (std::memcmp(kRows[i].name.data(), name.data(), name.size()) == 0) return &kRows[i];
  }
  return nullptr;
}

}  // namespace tamvo::entry
