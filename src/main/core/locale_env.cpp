/*
 * Each variable is read on its own, so one that is unset or not UTF-8 leaves the others usable.
 */
#include "locale_env.h"

#include "env.h"

namespace tamvo::core {

LocaleEnv read_locale_env() {
  return LocaleEnv{read_env_utf8("LANGUAGE"), read_env_utf8("LC_ALL"), read_env_utf8("LC_MESSAGES"),
                   read_env_utf8("LANG")};
}

}  // namespace tamvo::core
