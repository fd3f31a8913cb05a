/*
 * Decides whether a window label fits a pattern through the shared glob matcher.
 */
#include "shell/label_pattern.h"

#include "base/glob.h"

namespace shell {

bool LabelPattern::matches(std::string_view label) const { return base::glob_match(text_, label); }

}  // namespace shell
