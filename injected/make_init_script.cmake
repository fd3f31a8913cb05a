cmake_minimum_required(VERSION 3.25)
# Joins the injected page scripts into BRIDGE_INIT_SCRIPT.
# Run as: cmake -DMAKER_DOMAIN=... -DOUT_HEADER=... -DOUT_SCRIPT=... -DPARTS="a.js;b.js" -P this
# Writes the joined text to OUT_SCRIPT (for the script tests) and a C++ header defining
# tamvo::BRIDGE_INIT_SCRIPT to OUT_HEADER.
if(NOT MAKER_DOMAIN MATCHES "^[a-z0-9]([a-z0-9.-]*[a-z0-9])?$")
  message(FATAL_ERROR "MAKER_DOMAIN must be a lower-case host name, got `${MAKER_DOMAIN}`")
endif()

set(joined "")
foreach(part IN LISTS PARTS)
  file(READ "${part}" text)
  string(REPLACE "@MAKER_DOMAIN@" "${MAKER_DOMAIN}" text "${text}")
  if(text MATCHES "@[A-Z_]+@")
    message(FATAL_ERROR "${part}: unknown setting ${CMAKE_MATCH_0}")
  endif()
  string(APPEND joined "${text}")
endforeach()

set(delimiter "tamvo_js")
if(joined MATCHES "\\)${delimiter}\"")
  message(FATAL_ERROR "the injected scripts contain the raw-string delimiter")
endif()

file(WRITE "${OUT_SCRIPT}.tmp" "${joined}")
file(WRITE "${OUT_HEADER}.tmp" "// Generated from the injected scripts at build time; do not edit.
#pragma once

#include <string_view>

namespace tamvo {

// The page script of every panel window: the desktop bridge, then the scope guard.
inline constexpr std::string_view BRIDGE_INIT_SCRIPT = R\"${delimiter}(${joined})${delimiter}\";

}  // namespace tamvo
")
# Replace only on change, so that an unchanged script rebuilds nothing.
file(COPY_FILE "${OUT_SCRIPT}.tmp" "${OUT_SCRIPT}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT_HEADER}.tmp" "${OUT_HEADER}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT_SCRIPT}.tmp" "${OUT_HEADER}.tmp")
