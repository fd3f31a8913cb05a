// Every page command the application answers: the features' rows, gathered at compile time, and
// the exact match of a name against them.
#pragma once

#include <span>
#include <string_view>

#include "command_row.h"

namespace tamvo::entry {

// All rows, ordered by name length.
std::span<const core::CommandRow> command_rows() noexcept;

// The row of exactly this name (whole, case-sensitive), or null; allocates nothing.
const core::CommandRow* match_command(std::string_view name) noexcept;

}  // namespace tamvo::entry
