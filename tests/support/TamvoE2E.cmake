# Test entries that use the services in tests/support (included by the top-level CMakeLists).
include_guard(GLOBAL)

# Cached, so that the functions work in every folder.
set(TAMVO_TEST_PYTHON "${Python3_EXECUTABLE}" CACHE INTERNAL "Python of the test services")
set(TAMVO_TEST_SUPPORT_DIR "${CMAKE_CURRENT_LIST_DIR}" CACHE INTERNAL "tests/support")

# Variables every test of the services sees.
function(_tamvo_support_environment out name)
  set(${out}
    "PYTHONPATH=${TAMVO_TEST_SUPPORT_DIR}"
    "TAMVO_PYTHON=${TAMVO_TEST_PYTHON}"
    "TAMVO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "TAMVO_PLATFORM_HOST=${PLATFORM_HOST}"
    "TAMVO_E2E_ARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/${name}-artifacts"
    PARENT_SCOPE)
endfunction()

# tamvo_e2e_test(NAME name SCRIPT file.py [ARGS ...] [LABELS ...] [TIMEOUT s]
#                [ENVIRONMENT NAME=VALUE ...])
# A Python unittest file, run with the support folder on PYTHONPATH; one that
# calls e2e.main() re-enters itself inside e2e-run. Labelled "e2e"; exit 77
# counts as skipped. ENVIRONMENT values may
# use generator expressions, e.g. APP=$<TARGET_FILE:tamvo-brevanta>.
function(tamvo_e2e_test)
  cmake_parse_arguments(E "" "NAME;SCRIPT;TIMEOUT" "ARGS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT E_NAME OR NOT E_SCRIPT)
    message(FATAL_ERROR "tamvo_e2e_test needs NAME and SCRIPT")
  endif()
  if(NOT E_TIMEOUT)
    set(E_TIMEOUT 300)
  endif()
  get_filename_component(script "${E_SCRIPT}" ABSOLUTE)
  _tamvo_support_environment(env ${E_NAME})
  add_test(NAME ${E_NAME} COMMAND ${TAMVO_TEST_PYTHON} "${script}" ${E_ARGS})
  set_tests_properties(${E_NAME} PROPERTIES
    LABELS "e2e;${E_LABELS}" SKIP_RETURN_CODE 77 TIMEOUT ${E_TIMEOUT}
    ENVIRONMENT "${env};${E_ENVIRONMENT}")
endfunction()

# tamvo_keyring_test(NAME name COMMAND program [args...] [NO_SECRET_SERVICE]
#                    [LABELS ...] [TIMEOUT s] [ENVIRONMENT NAME=VALUE ...])
# Runs the command inside with-keyring (private bus, unlocked key ring,
# throw-away HOME). Labelled "keyring"; exit 77 counts as skipped.
function(tamvo_keyring_test)
  cmake_parse_arguments(K "NO_SECRET_SERVICE" "NAME;TIMEOUT" "COMMAND;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT K_NAME OR NOT K_COMMAND)
    message(FATAL_ERROR "tamvo_keyring_test needs NAME and COMMAND")
  endif()
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 300)
  endif()
  set(option "")
  if(K_NO_SECRET_SERVICE)
    set(option --no-secret-service)
  endif()
  _tamvo_support_environment(env ${K_NAME})
  add_test(NAME ${K_NAME}
    COMMAND ${TAMVO_TEST_PYTHON} "${TAMVO_TEST_SUPPORT_DIR}/with-keyring" ${option} -- ${K_COMMAND})
  set_tests_properties(${K_NAME} PROPERTIES
    LABELS "keyring;${K_LABELS}" SKIP_RETURN_CODE 77 TIMEOUT ${K_TIMEOUT}
    ENVIRONMENT "${env};${K_ENVIRONMENT}")
endfunction()
