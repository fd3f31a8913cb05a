// Running a piece of start-up on a thread of its own with a large stack.
#pragma once

#include <cstddef>
#include <functional>

namespace tamvo::core {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

// Runs `job` on a new thread with a stack of `stack_size` bytes and waits for it to end. A
// thread that cannot be created is the fatal stop "unable to create thread with 8MiB stack".
void run_on_big_stack(const std::function<void()>& job,
                      std::size_t stack_size = kContextThreadStack);

}  // namespace tamvo::core
