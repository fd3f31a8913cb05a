// Access to the process environment. getenv/setenv are not thread-safe against each other, so
// every read and write the application makes goes through env_mutex().
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tamvo::core {

// The process-wide environment lock. Code that calls getenv/setenv/unsetenv directly must hold it.
std::mutex& env_mutex();

// True when the variable exists, even with an empty value.
bool env_present(std::string_view name);

// The variable's value when it exists and is valid UTF-8; nullopt when absent or not UTF-8.
std::optional<std::string> read_env_utf8(std::string_view name);

// Sets the variable to "1", replacing any value. A name holding a NUL byte, or a refusal by
// setenv (an empty name or one holding "="), is a fatal stop naming the variable.
void set_env_flag(std::string_view name);

}  // namespace tamvo::core
