# The one-shot sign-in modes of the application's entry point. Included by the application's
# CMakeLists and by the sign-in library's tests; defines the target once.
if(NOT TARGET tamvo_oneshot)
  add_library(tamvo_oneshot STATIC "${CMAKE_CURRENT_LIST_DIR}/oneshot.cpp")
  target_include_directories(tamvo_oneshot PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(tamvo_oneshot PUBLIC shared_signin PRIVATE tamvo_warnings)
endif()
