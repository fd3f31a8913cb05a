// Quoting of text as a script string literal for the initialization-script prelude.
#pragma once

#include <string>
#include <string_view>

namespace tamvo::core {

// A double-quoted script string literal whose value is exactly `text` (UTF-8). Printable ASCII
// stays as is except `"` and `\`; tab, line feed, carriage return and NUL get their short
// escapes; combining marks (Grapheme_Extend) and non-printable characters (Cc, Cf, Cs, Co, Cn,
// Zl, Zp, and Zs other than the space) get code-point escapes `\u{hex}`; everything else is
// copied in UTF-8. A byte sequence that is not UTF-8 is written as `\u{fffd}`.
std::string quote_script_string(std::string_view text);

}  // namespace tamvo::core
