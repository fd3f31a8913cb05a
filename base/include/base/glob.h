// The one "*" pattern match, shared by address host patterns and window-label patterns.
#pragma once

#include <string_view>

namespace base {

// Whole-text match where '*' in pattern stands for any run of bytes (empty included).
// Greedy with backtracking to the last star: linear in practice, O(n*m) at worst, no recursion.
inline bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace base
