#include "last_signed_out.h"

namespace tamvo::app_signin {

std::atomic<std::int64_t> LAST_SIGNED_OUT_AT{0};

void store_last_signed_out_at(std::int64_t marker) { LAST_SIGNED_OUT_AT.exchange(marker); }

bool raise_last_signed_out_at(std::int64_t marker) {
  std::int64_t seen = LAST_SIGNED_OUT_AT.load();
  while (marker > seen) {
    // On failure `seen` holds the value another check stored meanwhile; compare again.
    if (LAST_SIGNED_OUT_AT.compare_exchange_weak(seen, marker)) return true;
  }
  return false;
}

}  // namespace tamvo::app_signin
