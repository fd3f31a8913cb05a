/*
 * Walks the text one code point at a time and picks the first form that fits: a short escape,
 * plain ASCII, a code-point escape, or the source bytes unchanged.
 */
#include "script_quote.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>

#include "base/utf8.h"

namespace tamvo::core {

namespace {

bool needs_code_point_escape(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND)) return true;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:         // Cc
    case U_FORMAT_CHAR:          // Cf
    case U_SURROGATE:            // Cs
    case U_PRIVATE_USE_CHAR:     // Co
    case U_UNASSIGNED:           // Cn
    case U_LINE_SEPARATOR:       // Zl
    case U_PARAGRAPH_SEPARATOR:  // Zp
    case U_SPACE_SEPARATOR:      // Zs (U+0020 is handled before this test)
      return true;
    default:
      return false;
  }
}

void append_code_point_escape(std::string& out, UChar32 c) {
  char buffer[16];
  const int length = std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
  out.append(buffer, static_cast<size_t>(length));
}

}  // namespace

std::string quote_script_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const base::Utf8CodePoint next = base::next_code_point(text.substr(i));
    // Advancing before any `continue` lets every branch make progress. From here on `i` is the
    // byte after this code point, which the NUL case inspects.
    i += next.length;
    if (!next.well_formed) {
      append_code_point_escape(out, 0xFFFD);
      continue;
    }
    const auto c = static_cast<UChar32>(next.value);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\0':
        // "\0" followed by a digit would read as a legacy octal escape.
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
          append_code_point_escape(out, 0);
        } else {
          out += "\\0";
        }
        continue;
      default:
        break;
    }
    // Space is included here. DEL (0x7F) is not, so it reaches the category test and is escaped as
    // a control character.
    if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else if (needs_code_point_escape(c)) {
      append_code_point_escape(out, c);
    } else {
      // Copies the bytes that were decoded, from `start` up to the advanced `i`, so nothing is
      // encoded again.
      out.append(text.substr(start, i - start));
    }
  }
  out += '"';
  return out;
}

}  // namespace tamvo::core
