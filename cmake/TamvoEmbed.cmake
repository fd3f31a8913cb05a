# Turns files into a C++ header at build time: the one way the tree compiles a file in.
#
# tamvo_embed(OUTPUT header.h NAME kName INPUTS file... [BYTES] [SIZE n] [TEMPLATE header.h.in]
#             [FILL SETTING...] [TEXT_OUTPUT file])
# Text (the default): the inputs joined, each @SETTING@ of FILL replaced by its value (any other
# @NAME@ is an error), as a raw string literal; TEXT_OUTPUT also gets the joined text.
# BYTES: the one input as an array of bytes; SIZE, when given, is the size it must have.
# The header is TEMPLATE with @EMBEDDED@ (the literal or the byte list), @EMBEDDED_SIZE@ (of
# bytes) and @INPUTS@ filled in; without one, a `std::string_view NAME` or `unsigned char NAME[]` with
# `NAMESize`. Run as a script (cmake -P) the same file writes the header.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(tamvo_embed)
    cmake_parse_arguments(E "BYTES" "OUTPUT;NAME;SIZE;TEMPLATE;TEXT_OUTPUT" "INPUTS;FILL" ${ARGN})
    if(NOT E_OUTPUT OR NOT E_INPUTS OR (NOT E_NAME AND NOT E_TEMPLATE))
      message(FATAL_ERROR "tamvo_embed needs OUTPUT, INPUTS and NAME or TEMPLATE")
    endif()
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    # Lists stay one argument each on the command line.
    string(REPLACE ";" "$<SEMICOLON>" inputs "${E_INPUTS}")
    string(REPLACE ";" "$<SEMICOLON>" fill "${E_FILL}")
    set(args "-DOUTPUT=${E_OUTPUT}" "-DINPUTS=${inputs}" "-DNAME=${E_NAME}")
    set(outputs "${E_OUTPUT}")
    set(depends ${E_INPUTS} "${script}")
    if(E_BYTES)
      list(APPEND args -DBYTES=ON)
    endif()
    if(E_SIZE)
      list(APPEND args "-DSIZE=${E_SIZE}")
    endif()
    if(E_TEMPLATE)
      get_filename_component(template "${E_TEMPLATE}" ABSOLUTE)
      list(APPEND args "-DTEMPLATE=${template}")
      list(APPEND depends "${template}")
    endif()
    if(E_TEXT_OUTPUT)
      list(APPEND args "-DTEXT_OUTPUT=${E_TEXT_OUTPUT}")
      list(APPEND outputs "${E_TEXT_OUTPUT}")
    endif()
    if(E_FILL)
      list(APPEND args "-DFILL=${fill}")
      foreach(setting IN LISTS E_FILL)
        list(APPEND args "-D${setting}=${${setting}}")
      endforeach()
    endif()
    get_filename_component(header "${E_OUTPUT}" NAME)
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND "${CMAKE_COMMAND}" ${args} -P "${script}"
      DEPENDS ${depends}
      COMMENT "Generating ${header}"
      VERBATIM)
  endfunction()
  return()
endif()

cmake_minimum_required(VERSION 3.25)

if(BYTES)
  list(LENGTH INPUTS count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "bytes are embedded from one file, not ${count}")
  endif()
  file(READ "${INPUTS}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR EMBEDDED_SIZE "${digits} / 2")
  if(SIZE AND NOT EMBEDDED_SIZE EQUAL SIZE)
    message(FATAL_ERROR "${INPUTS}: expected ${SIZE} bytes, found ${EMBEDDED_SIZE}")
  endif()
  # Sixteen bytes to a line.
  set(EMBEDDED "")
  foreach(offset RANGE 0 ${digits} 32)
    string(SUBSTRING "${hex}" ${offset} 32 line)
    if(line STREQUAL "")
      break()
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
    string(STRIP "${line}" line)
    string(APPEND EMBEDDED "    ${line}\n")
  endforeach()
  set(default_template "// Generated from @INPUTS@; do not edit.
#pragma once
#include <cstddef>
inline constexpr std::size_t @NAME@Size = @EMBEDDED_SIZE@;
inline constexpr unsigned char @NAME@[@EMBEDDED_SIZE@] = {
@EMBEDDED@};
")
else()
  set(joined "")
  foreach(input IN LISTS INPUTS)
    file(READ "${input}" text)
    if(FILL)
      foreach(setting IN LISTS FILL)
        string(REPLACE "@${setting}@" "${${setting}}" text "${text}")
      endforeach()
      if(text MATCHES "@[A-Z_]+@")
        message(FATAL_ERROR "${input}: unknown setting ${CMAKE_MATCH_0}")
      endif()
    endif()
    string(APPEND joined "${text}")
  endforeach()
  string(FIND "${joined}" ")embed\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUTS} contain the raw-string delimiter )embed\"")
  endif()
  set(EMBEDDED "R\"embed(${joined})embed\"")
  if(TEXT_OUTPUT)
    file(CONFIGURE OUTPUT "${TEXT_OUTPUT}" CONTENT "@joined@" @ONLY)
  endif()
  set(default_template "// Generated from @INPUTS@; do not edit.
#pragma once
#include <string_view>
inline constexpr std::string_view @NAME@ = @EMBEDDED@;
")
endif()

# Written only when it changes, so that an unchanged input rebuilds nothing.
if(TEMPLATE)
  configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
else()
  file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${default_template}" @ONLY)
endif()
