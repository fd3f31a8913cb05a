/*
 * Matches a label against the stored pattern text through glob_match.
 */
#include "weburl/label_pattern.h"

#include "glob.h"

namespace weburl {

bool LabelPattern::matches(std::string_view label) const {
  return detail::glob_match(text_, label);
}

}  // namespace weburl
