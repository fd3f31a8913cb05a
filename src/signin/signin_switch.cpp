/*
 * Compares the trimmed text with "0", so " 0 " turns the switch off while "00", "false" or an
 * empty value leaves it on.
 */
#include "signin_switch.h"

#include "base/utf8.h"
#include "env.h"

namespace tamvo::app_signin {

bool switch_enables(const std::optional<std::string>& value) {
  if (!value) return true;
  return base::trim_white_space(*value) != "0";
}

bool shared_signin_enabled() { return switch_enables(core::read_env_utf8(kSwitchVariable)); }

}  // namespace tamvo::app_signin
