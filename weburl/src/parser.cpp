// The URL Standard's basic URL parser (without state override), writing the serialization
// straight into the result's href and recording component offsets as it goes.

#include <cstdint>
#include <cstring>
#include <string>

#include "base/utf8.h"
#include "chars.h"
#include "host.h"
#include "weburl/url.h"

namespace weburl {

using namespace detail;

namespace {

// Lies outside the 0 to 255 that at() returns for real bytes, so even a NUL or 0xFF in the input
// is told apart from the end.
constexpr int kEof = -1;

// Default port of a special scheme, 0 for "file" (special, no port), -1 for other schemes.
int special_port(std::string_view scheme) {
  // The length picks the few names worth comparing. The comparison is exact, so scheme must
  // already be lower-cased.
  switch (scheme.size()) {
    case 2:
      return scheme == "ws" ? 80 : -1;
    case 3:
      return scheme == "wss" ? 443 : scheme == "ftp" ? 21 : -1;
    case 4:
      return scheme == "http" ? 80 : scheme == "file" ? 0 : -1;
    case 5:
      return scheme == "https" ? 443 : -1;
    default:
      return -1;
  }
}

// Accepts the older "C|" spelling too; the path state rewrites it to "C:".
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// The letter and its mark must be a whole segment: "C:/x" and "C|?q" qualify, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  return s.size() >= 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|') &&
         (s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#');
}

// Matches one dot at i, plain or written as "%2e", and moves i past it; without a match i stays
// put. The two callers below chain it and then require i to be at the end, so ".%2E" is a double
// dot and "..." is neither.
bool is_dot(std::string_view s, std::size_t& i) {
  if (i < s.size() && s[i] == '.') {
    i += 1;
    return true;
  }
  if (i + 3 <= s.size() && s[i] == '%' && s[i + 1] == '2' && (s[i + 2] == 'e' || s[i + 2] == 'E')) {
    i += 3;
    return true;
  }
  return false;
}

bool is_single_dot(std::string_view s) {
  std::size_t i = 0;
  return is_dot(s, i) && i == s.size();
}

bool is_double_dot(std::string_view s) {
  std::size_t i = 0;
  return is_dot(s, i) && is_dot(s, i) && i == s.size();
}

// Whether text holds a tab, a newline or a non-ASCII byte that is not well-formed UTF-8.
// Eight bytes at a time: the common address is plain ASCII without control characters.
bool needs_cleaning(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  std::size_t i = 0;
  bool non_ascii = false;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    // Subtracting 0x0E from every byte sets the high bit of those below it, and ~word rules out
    // bytes that had it already. This finds tab (0x09), newline (0x0A) and carriage return (0x0D),
    // but also other controls such as 0x01, so a hit only hands over to the exact byte loop.
    const bool below_0e = ((word - kOnes * 0x0E) & ~word & kHigh) != 0;
    if (below_0e) break;
    non_ascii = non_ascii || (word & kHigh) != 0;
  }
  // Goes on from the word that stopped the loop above, or handles the last bytes that fill no
  // word.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t' || c == '\n' || c == '\r') return true;
    non_ascii = non_ascii || static_cast<unsigned char>(c) >= 0x80;
  }
  return non_ascii && !base::is_valid_utf8(text);
}

// Removes tabs and newlines, trims C0 controls and spaces, and replaces ill-formed UTF-8;
// returns the input itself when nothing needs changing.
std::string_view clean_input(std::string_view input) {
  // Trimming only narrows the view, so an address with nothing but outer spaces still needs no
  // copy.
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
    input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  if (!needs_cleaning(input)) return input;
  // The returned view may point into cleaned, which the next call on this thread that needs
  // cleaning overwrites. Parser therefore has to finish with in_ before another such parse starts
  // on the same thread.
  thread_local std::string cleaned;
  thread_local std::string stripped;
  stripped.clear();
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') stripped += c;
  }
  cleaned.clear();
  base::append_replacing_invalid_utf8(stripped, cleaned);
  return cleaned;
}

}  // namespace

// Holds one parse. in_ and base_ are not owned and must outlive run(), which moves url_ out, so an
// object serves for a single run. Components are appended to href in their final order, and each
// offset is the size of href at that moment; code that cuts href back must not go below an offset
// still in use.
class Parser {
 public:
  Parser(std::string_view input, const Url* base) : in_(clean_input(input)), base_(base) {}

  ParseResult run();

 private:
  // States such as kAuthority, kHost and kPath take a whole component in one visit rather than one
  // character, so p can jump far in a single step.
  enum class State {
    kSchemeStart,
    kNoScheme,
    kSpecialRelativeOrAuthority,
    kPathOrAuthority,
    kRelative,
    kRelativeSlash,
    kSpecialAuthoritySlashes,
    kSpecialAuthorityIgnoreSlashes,
    kAuthority,
    kHost,
    kPort,
    kFile,
    kFileSlash,
    kFileHost,
    kPathStart,
    kPath,
    kOpaquePath,
    kQuery,
    kFragment,
  };

  // Any position may be asked for, which lets the states look ahead without checking the size. The
  // cast keeps byte 0xFF from turning into kEof.
  int at(std::size_t p) const { return p < in_.size() ? static_cast<unsigned char>(in_[p]) : kEof; }
  // A backslash ends the authority only for special schemes, so special_ must be settled before
  // this is used.
  bool ends_authority(int c) const {
    return c == kEof || c == '/' || c == '?' || c == '#' || (url_.special_ && c == '\\');
  }
  bool is_slash(int c) const { return c == '/' || (url_.special_ && c == '\\'); }

  void set_scheme_end() {
    // Taken before the ':' is appended, so the offset names the colon itself.
    url_.scheme_end_ = out().size();
    out() += ':';
    const int port = special_port(url_.scheme());
    // "file" gives 0 and so counts as special; is_file() relies on that same 0.
    url_.special_ = port >= 0;
    default_port_ = port;
  }
  void copy_scheme_from_base() {
    out().assign(base_->href_, 0, base_->scheme_end_);
    set_scheme_end();
  }
  void set_null_host() {
    const std::size_t here = out().size();
    // All the ranges become empty at the current end of href, so they stay valid positions even
    // though nothing was written.
    url_.username_start_ = url_.username_end_ = url_.password_start_ = url_.password_end_ = here;
    url_.host_start_ = url_.host_end_ = here;
    url_.has_host_ = false;
  }
  // Writes "//" and an empty authority whose host comes next.
  void begin_authority() {
    out() += "//";
    set_null_host();
    url_.has_host_ = true;
  }
  // The base has the same scheme, so every authority offset carries over unchanged.
  void copy_authority_from_base() {
    // A base without a host has no "//" to copy, and its href may hold the "/." that run() inserts
    // ahead of the path.
    if (!base_->has_host_) return set_null_host();
    const std::size_t from = base_->scheme_end_ + 1;
    // Copies everything from after the scheme's ':' up to the path: slashes, credentials, host and
    // port.
    out().append(base_->href_, from, base_->path_start_ - from);
    url_.username_start_ = base_->username_start_;
    url_.username_end_ = base_->username_end_;
    url_.password_start_ = base_->password_start_;
    url_.password_end_ = base_->password_end_;
    url_.host_start_ = base_->host_start_;
    url_.host_end_ = base_->host_end_;
    url_.port_ = base_->port_;
    url_.has_host_ = true;
  }
  void copy_path_from_base() {
    url_.path_start_ = out().size();
    out() += base_->path();
  }
  void copy_query_from_base() {
    // A missing query and an empty one differ: a base ending in "?" passes the bare "?" on.
    if (base_->query_start_ == Url::npos) return;
    url_.query_start_ = out().size();
    out() += '?';
    out() += *base_->query();
  }
  std::string_view path() const { return std::string_view(url_.href_).substr(url_.path_start_); }
  bool is_file() const { return default_port_ == 0; }

  // Removes the last segment with its slash: "/a/b" becomes "/a", "/a" becomes empty, and an empty
  // path stays so. In a file address a path of just "/C:" is kept, so ".." cannot climb above the
  // drive.
  void shorten_path() {
    const std::string_view p = path();
    if (is_file() && p.size() == 3 && is_alpha(p[1]) && p[2] == ':') return;
    const std::size_t slash = p.rfind('/');
    if (slash != std::string_view::npos) out().resize(url_.path_start_ + slash);
  }

  // Parses host text and appends it as the URL's host.
  bool write_host(std::string_view text, bool opaque) {
    url_.host_start_ = out().size();
    // parse_host appends directly to href. When it fails, href may hold leftovers, but run() then
    // returns only the reason.
    if (const char* why = parse_host(text, opaque, out())) return fail(why);
    url_.host_end_ = out().size();
    url_.has_host_ = true;
    return true;
  }

  void begin_query(State& state) {
    url_.query_start_ = out().size();
    out() += '?';
    state = State::kQuery;
  }
  void begin_fragment(State& state) {
    url_.fragment_start_ = out().size();
    out() += '#';
    state = State::kFragment;
  }

  bool fail(const char* why) {
    // Keeps the pointer alone, so why must be a string that lives on; the callers pass literals.
    // The false return lets a state write "return fail(...)".
    error_ = why;
    return false;
  }
  std::string& out() { return url_.href_; }

  // Handles the input at p in the given state and may change both; returns false once error_ is
  // set.
  bool step(State& state, std::size_t& p);

  std::string_view in_;
  const Url* base_;
  Url url_;
  int default_port_ = -1;
  const char* error_ = nullptr;
};

// run() adds one to p after each step. A state that ends with --p therefore has the same character
// read again by the next state, and one that sets p = end - 1 continues at end. At p == 0 the
// decrement wraps and the increment brings it back to 0, which is well defined for an unsigned
// type.
bool Parser::step(State& state, std::size_t& p) {
  const int c = at(p);
  switch (state) {
    case State::kSchemeStart: {
      // The scheme state, run over the whole scheme at once.
      std::size_t end = p;
      if (c != kEof && is_alpha(static_cast<char>(c))) {
        for (int ch = at(++end);
             ch != kEof && (is_alpha(static_cast<char>(ch)) || is_digit(static_cast<char>(ch)) ||
                            ch == '+' || ch == '-' || ch == '.');)
          ch = at(++end);
      }
      // Without a leading letter or a closing ':' this is no scheme, and nothing has been written
      // to href yet, so kNoScheme can start afresh from the same character.
      if (end == p || at(end) != ':') {
        state = State::kNoScheme;
        --p;
        return true;
      }
      out().resize(end);
      // Reading in_ from index 0 fits, as this state runs once, at the start of the input.
      for (std::size_t i = 0; i < end; ++i) out()[i] = to_lower(in_[i]);
      p = end;
      set_scheme_end();
      if (is_file()) {
        // File addresses go their own way whether or not there is a base; kFile looks at the base
        // itself.
        state = State::kFile;
      } else if (url_.special_ && base_ && base_->scheme() == url_.scheme()) {
        // "http:x" against an http base is relative, so the two schemes are compared before
        // deciding.
        state = State::kSpecialRelativeOrAuthority;
      } else if (url_.special_) {
        state = State::kSpecialAuthoritySlashes;
      } else if (at(p + 1) == '/') {
        // p moves onto the first '/', so that the next state sees the character after it: a second
        // '/' opens an authority, anything else belongs to the path.
        state = State::kPathOrAuthority;
        ++p;
      } else {
        set_null_host();
        // No slash after the scheme, as in "mailto:x": the rest is plain text, and dot segments in
        // it are not resolved.
        url_.opaque_path_ = true;
        url_.path_start_ = out().size();
        state = State::kOpaquePath;
      }
      return true;
    }

    case State::kNoScheme:
      // A base with an opaque path has no segments to resolve against, so only a lone fragment
      // such as "#top" may be applied to it.
      if (!base_ || (base_->opaque_path_ && c != '#')) {
        return fail(base_ ? "relative address against a base with an opaque path"
                          : "relative address without a base");
      }
      copy_scheme_from_base();
      if (base_->opaque_path_) {
        set_null_host();
        url_.opaque_path_ = true;
        copy_path_from_base();
        copy_query_from_base();
        // p stays on the '#', which begin_fragment has written, and the fragment starts with the
        // next character.
        begin_fragment(state);
      } else {
        state = is_file() ? State::kFile : State::kRelative;
        --p;
      }
      return true;

    case State::kSpecialRelativeOrAuthority:
      // Only "//" makes the address absolute here. Otherwise the scheme already in href equals the
      // base's, which copy_authority_from_base counts on for its offsets.
      if (c == '/' && at(p + 1) == '/') {
        state = State::kSpecialAuthorityIgnoreSlashes;
        ++p;
      } else {
        state = State::kRelative;
        --p;
      }
      return true;

    case State::kPathOrAuthority:
      if (c == '/') {
        state = State::kAuthority;
      } else {
        // A single slash gives a path without a host: "foo:/bar" keeps "/bar" as its path. The
        // slash is not written here, since kPath writes one before each segment.
        set_null_host();
        url_.path_start_ = out().size();
        state = State::kPath;
        --p;
      }
      return true;

    case State::kRelative:
      if (is_slash(c)) {
        state = State::kRelativeSlash;
        return true;
      }
      copy_authority_from_base();
      copy_path_from_base();
      if (c == '?') {
        begin_query(state);
      } else if (c == '#') {
        copy_query_from_base();
        begin_fragment(state);
      } else if (c == kEof) {
        copy_query_from_base();
      } else {
        shorten_path();
        state = State::kPath;
        --p;
      }
      return true;

    case State::kRelativeSlash:
      if (url_.special_ && (c == '/' || c == '\\')) {
        state = State::kSpecialAuthorityIgnoreSlashes;
      } else if (c == '/') {
        state = State::kAuthority;
      } else {
        copy_authority_from_base();
        url_.path_start_ = out().size();
        state = State::kPath;
        --p;
      }
      return true;

    case State::kSpecialAuthoritySlashes:
      state = State::kSpecialAuthorityIgnoreSlashes;
      if (c == '/' && at(p + 1) == '/') {
        ++p;
      } else {
        --p;
      }
      return true;

    case State::kSpecialAuthorityIgnoreSlashes:
      if (c != '/' && c != '\\') {
        state = State::kAuthority;
        --p;
      }
      return true;

    case State::kAuthority: {
      // Credentials run up to the last '@' before the end of the authority.
      begin_authority();
      std::size_t end = p;
      while (!ends_authority(at(end))) ++end;
      const std::string_view authority = in_.substr(p, end - p);
      // The last '@' counts, so in "a:b@c@h" the user name is "a", the password "b@c", written as
      // "b%40c", and the host "h". A ':' in the password is likewise encoded, as the split is at
      // the first one.
      const std::size_t at_sign = authority.rfind('@');
      if (at_sign != std::string_view::npos) {
        const std::string_view credentials = authority.substr(0, at_sign);
        const std::size_t colon = credentials.find(':');
        percent_encode(credentials.substr(0, colon), kUserinfoSet, out());
        // The password range is empty until a password is found; "a:@h" has none and is written
        // "a@h".
        url_.username_end_ = url_.password_start_ = url_.password_end_ = out().size();
        if (colon != std::string_view::npos && colon + 1 < credentials.size()) {
          out() += ':';
          url_.password_start_ = out().size();
          percent_encode(credentials.substr(colon + 1), kUserinfoSet, out());
          url_.password_end_ = out().size();
        }
        if (out().size() != url_.username_start_) out() += '@';
        if (at_sign + 1 == authority.size()) return fail("host is missing");
        p += at_sign + 1;
      }
      state = State::kHost;
      --p;
      return true;
    }

    case State::kHost: {
      std::size_t end = p;
      bool brackets = false;
      // A ':' inside brackets belongs to an IPv6 address and does not start the port.
      for (int ch = at(end); !ends_authority(ch) && (ch != ':' || brackets); ch = at(++end)) {
        if (ch == '[') brackets = true;
        if (ch == ']') brackets = false;
      }
      const std::string_view text = in_.substr(p, end - p);
      if (at(end) == ':') {
        if (text.empty()) return fail("host is missing");
        state = State::kPort;
        p = end;
      } else {
        if (url_.special_ && text.empty()) return fail("host is missing");
        state = State::kPathStart;
        p = end - 1;
      }
      return write_host(text, !url_.special_);
    }

    case State::kPort: {
      std::size_t end = p;
      std::uint32_t value = 0;
      for (; at(end) != kEof && is_digit(static_cast<char>(at(end))); ++end) {
        value = value * 10 + static_cast<std::uint32_t>(at(end) - '0');
        // Checked after each digit, so value never grows past 655359 and a long run of digits
        // cannot overflow it.
        if (value > 65535) return fail("port out of range");
      }
      if (!ends_authority(at(end))) return fail("invalid port");
      if (end > p && static_cast<int>(value) != default_port_) {
        url_.port_ = static_cast<std::int32_t>(value);
        out() += ':';
        out() += std::to_string(value);
      }
      state = State::kPathStart;
      p = end - 1;
      return true;
    }

    case State::kFile:
      if (c == '/' || c == '\\') {
        state = State::kFileSlash;
      } else if (base_ && base_->scheme() == "file") {
        copy_authority_from_base();
        copy_path_from_base();
        if (c == '?') {
          begin_query(state);
        } else if (c == '#') {
          copy_query_from_base();
          begin_fragment(state);
        } else if (c == kEof) {
          copy_query_from_base();
        } else {
          if (!starts_with_windows_drive_letter(in_.substr(p))) {
            shorten_path();
          } else {
            out().resize(url_.path_start_);
          }
          state = State::kPath;
          --p;
        }
      } else {
        begin_authority();
        url_.path_start_ = out().size();
        state = State::kPath;
        --p;
      }
      return true;

    case State::kFileSlash:
      if (c == '/' || c == '\\') {
        state = State::kFileHost;
        return true;
      }
      if (base_ && base_->scheme() == "file") {
        copy_authority_from_base();
        url_.path_start_ = out().size();
        const std::string_view base_path = base_->path();
        if (!starts_with_windows_drive_letter(in_.substr(p)) && base_path.size() >= 3 &&
            is_alpha(base_path[1]) && base_path[2] == ':' &&
            (base_path.size() == 3 || base_path[3] == '/')) {
          out() += base_path.substr(0, 3);
        }
      } else {
        begin_authority();
        url_.path_start_ = out().size();
      }
      state = State::kPath;
      --p;
      return true;

    case State::kFileHost: {
      std::size_t end = p;
      for (int ch = at(end); ch != kEof && ch != '/' && ch != '\\' && ch != '?' && ch != '#';)
        ch = at(++end);
      const std::string_view text = in_.substr(p, end - p);
      begin_authority();
      if (is_windows_drive_letter(text)) {
        // "file://C:/": the drive letter starts the path; the host stays empty.
        url_.path_start_ = out().size();
        state = State::kPath;
        --p;
        return true;
      }
      state = State::kPathStart;
      p = end - 1;
      if (text.empty()) return true;
      if (!write_host(text, false)) return false;
      if (std::string_view(out()).substr(url_.host_start_) == "localhost") {
        out().resize(url_.host_start_);
        url_.host_end_ = url_.host_start_;
      }
      return true;
    }

    case State::kPathStart:
      url_.path_start_ = out().size();
      if (url_.special_) {
        state = State::kPath;
        if (c != '/' && c != '\\') --p;
      } else if (c == '?') {
        begin_query(state);
      } else if (c == '#') {
        begin_fragment(state);
      } else if (c != kEof) {
        state = State::kPath;
        if (c != '/') --p;
      }
      return true;

    case State::kPath: {
      // One segment per visit: its text goes straight into href, then dot segments are undone.
      out() += '/';
      // Points just after the slash, so segment - 1 is the length that undoes both slash and text.
      const std::size_t segment = out().size();
      std::size_t end = p;
      for (int ch = at(end); ch != kEof && !is_slash(ch) && ch != '?' && ch != '#'; ch = at(++end))
        ;
      // '%' is not encoded, so "%2e" reaches the dot checks below unchanged.
      percent_encode(in_.substr(p, end - p), kPathSet, out());
      const int terminator = at(end);
      const std::string_view text = std::string_view(out()).substr(segment);
      if (is_double_dot(text)) {
        out().resize(segment - 1);
        shorten_path();
        // If a slash follows, the next visit writes it; otherwise the path must end in one. So
        // "/a/b/../c" gives "/a/c" and "/a/b/.." gives "/a/".
        if (!is_slash(terminator)) out() += '/';
      } else if (is_single_dot(text)) {
        out().resize(segment - 1);
        // The same holds for a single dot, which removes nothing before it: "/a/." gives "/a/" and
        // "/a/./b" gives "/a/b".
        if (!is_slash(terminator)) out() += '/';
      } else if (is_file() && segment - 1 == url_.path_start_ && is_windows_drive_letter(text)) {
        out()[segment + 1] = ':';
      }
      // On a slash, run() moves past it and a further segment follows, an empty one if the input
      // ends there, which is how "/a/" keeps its last slash.
      p = end;
      if (terminator == '?') {
        begin_query(state);
      } else if (terminator == '#') {
        begin_fragment(state);
      }
      return true;
    }

    case State::kOpaquePath: {
      std::size_t end = p;
      for (int ch = at(end); ch != kEof && ch != '?' && ch != '#'; ch = at(++end))
        ;
      // A space right before the query or fragment is encoded, so that the path still ends
      // the same way once the query and fragment are removed.
      const bool space_before_end = end > p && end < in_.size() && in_[end - 1] == ' ';
      // The bool counts as 0 or 1 and leaves out just the last space: "data:x ?q" becomes
      // "data:x%20?q".
      percent_encode(in_.substr(p, end - p - space_before_end), kC0ControlSet, out());
      if (space_before_end) out() += "%20";
      p = end;
      if (c == kEof) return true;
      if (at(end) == '?') {
        begin_query(state);
      } else if (at(end) == '#') {
        begin_fragment(state);
      }
      return true;
    }

    case State::kQuery: {
      std::size_t end = in_.find('#', p);
      if (end == std::string_view::npos) end = in_.size();
      // The sets differ in the single quote, which is encoded for special schemes and kept for
      // others.
      percent_encode(in_.substr(p, end - p), url_.special_ ? kSpecialQuerySet : kQuerySet, out());
      p = end;
      if (end < in_.size()) begin_fragment(state);
      return true;
    }

    // Takes all the rest, as a further '#' is ordinary text in a fragment.
    case State::kFragment:
      percent_encode(in_.substr(p), kFragmentSet, out());
      p = in_.size();
      return true;
  }
  return true;
}

ParseResult Parser::run() {
  out().reserve(in_.size() + (base_ ? base_->href_.size() : 0) + 8);
  State state = State::kSchemeStart;
  for (std::size_t p = 0; p <= in_.size(); ++p) {
    if (!step(state, p)) {
      return base::failure(std::string(error_));
    }
  }
  // A path that starts with an empty segment would read back as a host: "/." keeps it a path.
  if (!url_.has_host_ && !url_.opaque_path_ && path().substr(0, 2) == "//") {
    out().insert(url_.path_start_, "/.");
    url_.path_start_ += 2;
    if (url_.query_start_ != Url::npos) url_.query_start_ += 2;
    if (url_.fragment_start_ != Url::npos) url_.fragment_start_ += 2;
  }
  return std::move(url_);
}

// The Parser lives only for this expression; the result owns its href and keeps no view of input
// or base.
ParseResult parse(std::string_view input, const Url* base) { return Parser(input, base).run(); }

}  // namespace weburl
