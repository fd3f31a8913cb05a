# Turns a text file into a C++ header holding it as a string_view constant.
# cmake -DINPUT=file -DOUTPUT=header.h -DNAME=kName -P embed-text.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")embed\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )embed\"")
endif()
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.
#pragma once
#include <string_view>
inline constexpr std::string_view ${NAME} = R\"embed(${text})embed\";
")
