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
# through the toolchain's emulator; GUI tests need the X display that the test command starts
# and run one at a time.
#
# Test programs are compiled without optimisation: optimising the test macros' expansions
# costs most of a test file's compile time, and the code under test keeps the build's flags.
# They share one precompiled header of the test framework and the common standard headers.
function(suite_test_compile_settings target)
  target_compile_options(${target} PRIVATE -O0)
  if(NOT TARGET SuiteTestPCH)
    set(stub ${CMAKE_BINARY_DIR}/SuiteTestPCH.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The precompiled header's own translation unit.\n")
    endif()
    add_library(SuiteTestPCH OBJECT ${stub})
    target_link_libraries(SuiteTestPCH PRIVATE gmock gtest)
    suite_target_defaults(SuiteTestPCH)
    target_compile_options(SuiteTestPCH PRIVATE -O0)
    target_precompile_headers(SuiteTestPCH PRIVATE
      <gtest/gtest.h> <algorithm> <cstdint> <cstdio> <cstring> <functional> <map> <memory>
      <sstream> <string> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM SuiteTestPCH)
endfunction()

function(suite_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(WIN32)
    # Nothing a Windows test starts outlives it (ProcessJob.cpp).
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Support/ProcessJob.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Support)
  # Window tests keep a picture of what they checked in build/screenshots (Screenshot.h);
  # Windows programs see the build folder through Wine's drive Z:.
  get_filename_component(buildRoot ${CMAKE_BINARY_DIR} DIRECTORY)
  if(WIN32)
    set(screenshots "Z:${buildRoot}/screenshots")
  else()
    set(screenshots "${buildRoot}/screenshots")
  endif()
  suite_target_defaults(${name})
  suite_test_compile_settings(${name})
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${workdir})
  # Given at run time, not compiled in, so that a test's objects are the same in every
  # checkout and the compiler cache serves them all.
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "SUITE_SCREENSHOT_DIR=${screenshots}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(T_GUI)
    # The windows of every Wine process share one desktop: a window of another test could
    # lie under a point that a test looks up on the screen. One at a time.
    set_property(TEST ${name} APPEND PROPERTY LABELS gui)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK desktop)
  endif()
endfunction()

# suite_compile_resources(OUTPUT out.rsrc SOURCE in.rsrcdef [FORM macbinary|applesingle]
#                         [NAME name] [INCLUDE_DIRS dir...] [DEPENDS file...] [TARGET target])
# Compiles a resource source with the resource compiler of the native tree
# (${SUITE_NATIVE_BUILD}); the Windows trees cannot build the tool themselves, the native tree
# uses its own. OUTPUT is taken
# from the current binary folder and SOURCE from the current source folder when relative.
# The compiler reports every file it read (includes, binary files), so edits to any of them
# rebuild the output; DEPENDS adds further files. With TARGET, building that target (which
# must be defined in this folder) brings the output up to date; otherwise list the output
# as a dependency yourself.
function(suite_compile_resources)
  cmake_parse_arguments(R "" "OUTPUT;SOURCE;FORM;NAME;TARGET" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  if(R_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "suite_compile_resources: unknown arguments: ${R_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT R_OUTPUT OR NOT R_SOURCE)
    message(FATAL_ERROR "suite_compile_resources needs OUTPUT and SOURCE")
  endif()
  if(NOT R_FORM)
    set(R_FORM macbinary)
  endif()
  if(NOT R_FORM MATCHES "^(macbinary|applesingle)$")
    message(FATAL_ERROR
      "suite_compile_resources: FORM is macbinary or applesingle, not \"${R_FORM}\"")
  endif()
  if(TARGET rsrcc)
    # The native tree builds the compiler itself.
    set(tool rsrcc)
  elseif(NOT SUITE_NATIVE_BUILD)
    message(FATAL_ERROR
      "suite_compile_resources(${R_OUTPUT}) needs the resource compiler of a native build tree: "
      "build the native tree first, then configure this tree with "
      "-DSUITE_NATIVE_BUILD=<native build folder> (scripts/test.sh does both).")
  else()
    set(tool "${SUITE_NATIVE_BUILD}/Tools/ResourceCompiler/rsrcc")
  endif()
  if(NOT TARGET rsrcc AND NOT EXISTS "${tool}")
    message(FATAL_ERROR
      "suite_compile_resources(${R_OUTPUT}): the resource compiler ${tool} does not exist. "
      "Build it first: cmake --build ${SUITE_NATIVE_BUILD} --target rsrcc")
  endif()

  get_filename_component(source "${R_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${R_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(outputDir "${output}" DIRECTORY)
  get_filename_component(outputName "${output}" NAME)
  file(RELATIVE_PATH relative "${CMAKE_BINARY_DIR}" "${output}")
  string(MAKE_C_IDENTIFIER "${relative}" stem)
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/rsrcc/${stem}.d")

  set(arguments --form ${R_FORM} -o "${output}" --depfile "${depfile}")
  if(R_NAME)
    list(APPEND arguments --name "${R_NAME}")
  endif()
  foreach(dir IN LISTS R_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND arguments -I "${dir}")
  endforeach()
  # The source is a plain dependency, not the main one: one source may be compiled into
  # several outputs (both forms, say), and a file can be the main dependency of one rule only.
  set(depends "${source}" "${tool}")
  foreach(file IN LISTS R_DEPENDS)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND depends "${file}")
  endforeach()

  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${outputDir}"
            "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/rsrcc"
    COMMAND "${tool}" ${arguments} "${source}"
    DEPENDS ${depends}
    DEPFILE "${depfile}"
    COMMENT "Compiling resources ${outputName}"
    VERBATIM)
  if(R_TARGET)
    target_sources(${R_TARGET} PRIVATE "${output}")
  endif()
endfunction()


# suite_framework_images(OUTPUT out.rsrcdef)
# The framework's own images (Resources/Framework/FrameworkImages.cpp draws them) as a
# resource source that a program's resource source includes: include "FrameworkImages.rsrcdef"
# with the output's folder in INCLUDE_DIRS and the output in DEPENDS. The drawing program is
# native: it is compiled with the native tree's compiler and run on the build machine.
function(suite_framework_images)
  cmake_parse_arguments(F "" "OUTPUT" "" ${ARGN})
  if(F_UNPARSED_ARGUMENTS OR NOT F_OUTPUT)
    message(FATAL_ERROR "suite_framework_images needs OUTPUT, and nothing else")
  endif()
  if(NOT SUITE_NATIVE_BUILD)
    message(FATAL_ERROR "suite_framework_images needs the native build tree (SUITE_NATIVE_BUILD)")
  endif()
  load_cache(${SUITE_NATIVE_BUILD} READ_WITH_PREFIX SUITE_NATIVE_ CMAKE_CXX_COMPILER)
  get_filename_component(output "${F_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(outputDir "${output}" DIRECTORY)
  set(source ${PROJECT_SOURCE_DIR}/Resources/Framework/FrameworkImages.cpp)
  set(painter ${CMAKE_CURRENT_BINARY_DIR}/FrameworkImages/FrameworkImages)
  add_custom_command(OUTPUT ${painter}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/FrameworkImages
    COMMAND ${SUITE_NATIVE_CMAKE_CXX_COMPILER} -std=c++17 -O1 -Wall -Wextra -o ${painter} ${source}
    DEPENDS ${source}
    COMMENT "Building the framework's image painter (native)"
    VERBATIM)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outputDir}
    COMMAND ${painter} ${output}
    DEPENDS ${painter}
    COMMENT "Drawing the framework's images"
    VERBATIM)
endfunction()
