#include "signin_switch.h"

#include "base/utf8.h"
#include "env.h"

namespace tamvo {

namespace app_signin {

bool switch_enables(const std::optional<std::string>& value) {
  if (!value) return true;
  return base::trim_white_space(*value) != "0";
}

}  // namespace app_signin

bool shared_signin_enabled() {
  return app_signin::switch_enables(read_env_utf8(app_signin::kSwitchVariable));
}

}  // namespace tamvo
