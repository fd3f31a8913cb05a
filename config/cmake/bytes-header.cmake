# Turns a binary file into a C++ header holding it as a byte array.
# cmake -DINPUT=file -DOUTPUT=header.h -DNAME=kName -P bytes-header.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.
#pragma once
#include <cstddef>
inline constexpr std::size_t ${NAME}Size = ${size};
inline constexpr unsigned char ${NAME}[${size}] = {
    ${bytes}};
")
