// LAST_SIGNED_OUT_AT: the newest "signed-out-at" marker (milliseconds since the epoch) that this
// application has acted on. Start-up seeds it, the watcher's check raises it, and
// "tamvo_signin_forget_here" stores the marker its own sign-out wrote.
#pragma once

#include <atomic>
#include <cstdint>

namespace tamvo::app_signin {

extern std::atomic<std::int64_t> LAST_SIGNED_OUT_AT;

// Replaces the value (start-up seed and forget_here), whatever it was.
void store_last_signed_out_at(std::int64_t marker);

// Raises the value to `marker` when the marker is newer, as one atomic step: of several callers
// that see the same newer marker at once, exactly one gets true and acts on it.
bool raise_last_signed_out_at(std::int64_t marker);

}  // namespace tamvo::app_signin
