// Whether a locale name (such as "fa_IR.UTF-8") denotes Persian.
#pragma once

#include <string_view>

namespace tamvo::signin {

bool locale_is_persian(std::string_view locale);

}  // namespace tamvo::signin
