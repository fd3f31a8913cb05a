# Helpers shared by the test, fuzz and benchmark folders.

# tamvo_unit_test(NAME SOURCES a.cpp b.cpp LIBRARIES lib... [LABELS extra...])
# One GoogleTest program, one CTest entry labelled "unit" (rerun under the sanitizers).
function(tamvo_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gmock GTest::gtest_main
    tamvo::warnings)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${T_LABELS}")
endfunction()

# tamvo_fuzzer(NAME SOURCES a.cpp LIBRARIES lib...)
# Built only with TAMVO_FUZZ (clang); runs for TAMVO_FUZZ_SECONDS as a CTest entry labelled "fuzz".
set(TAMVO_FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzzer runs in the test pass")
function(tamvo_fuzzer name)
  if(NOT TAMVO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBRARIES})
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
  file(MAKE_DIRECTORY "${corpus}")
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${TAMVO_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 "${corpus}")
  set_tests_properties(${name} PROPERTIES LABELS "fuzz")
endfunction()

# Adds every subfolder of the calling folder that has a CMakeLists.txt: one family of targets each.
macro(tamvo_add_subfolders)
  file(GLOB _tamvo_children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(_tamvo_child ${_tamvo_children})
    if(IS_DIRECTORY "${_tamvo_child}" AND EXISTS "${_tamvo_child}/CMakeLists.txt")
      add_subdirectory("${_tamvo_child}")
    endif()
  endforeach()
endmacro()
