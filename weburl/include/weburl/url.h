#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace weburl {

// A parsed address, kept as its serialization plus the offsets of its components, so that
// reading a component never allocates.
class Url {
 public:
  const std::string& href() const { return href_; }
  std::string_view scheme() const;
  std::string_view username() const;
  std::string_view password() const;
  // Serialized host; nullopt for a null host ("" is an empty host).
  std::optional<std::string_view> host() const;
  // nullopt when the port is the scheme's default or absent.
  std::optional<std::uint16_t> port() const;
  // Serialized path (an opaque path as is).
  std::string_view path() const;
  std::optional<std::string_view> query() const;     // without '?'
  std::optional<std::string_view> fragment() const;  // without '#'
  // Serialized origin; "null" for opaque origins.
  std::string origin() const;
  bool is_special() const { return special_; }
  bool has_opaque_path() const { return opaque_path_; }

 private:
  friend class Parser;
  static constexpr std::size_t npos = std::string::npos;

  std::string_view slice(std::size_t from, std::size_t to) const {
    return std::string_view(href_).substr(from, to - from);
  }
  std::size_t path_end() const;

  std::string href_;
  std::size_t scheme_end_ = 0;      // the ':' after the scheme
  std::size_t username_start_ = 0;  // username and password are empty ranges without credentials
  std::size_t username_end_ = 0;
  std::size_t password_start_ = 0;
  std::size_t password_end_ = 0;
  std::size_t host_start_ = 0;
  std::size_t host_end_ = 0;
  std::size_t path_start_ = 0;
  std::size_t query_start_ = npos;     // the '?', or npos
  std::size_t fragment_start_ = npos;  // the '#', or npos
  std::int32_t port_ = -1;
  bool has_host_ = false;
  bool special_ = false;
  bool opaque_path_ = false;
};

// A parsed address, or the short reason text why the input is none.
using ParseResult = base::Result<Url, std::string>;

// Parses as a browser does.
ParseResult parse(std::string_view input, const Url* base = nullptr);

}  // namespace weburl
