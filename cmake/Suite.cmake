# Build settings shared by every target of the project.

# Warnings for the project's own code (not for third-party code such as GoogleTest).
function(suite_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(WIN32)
    target_compile_definitions(${target} PRIVATE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)
  endif()
endfunction()

# suite_add_test(NAME SOURCES a.cpp ... LIBS lib ... [GUI])
# One test program per call and one CTest entry for it. Windows programs run under Wine
# through the toolchain's emulator; GUI tests need the X display that the test command starts.
function(suite_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Support)
  suite_target_defaults(${name})
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(T_GUI)
    set_property(TEST ${name} APPEND PROPERTY LABELS gui)
  endif()
endfunction()
