# The native converter tree (SUITE_CONVERTER_FUZZ=ON): everything in it is built with
# AddressSanitizer and UndefinedBehaviorSanitizer, every report ends the program, and the
# code carries libFuzzer's coverage instrumentation so that the fuzz target
# (Converter/Fuzz) can steer by it. The tree holds the converter only; the rest of the
# native programs stay in the plain native tree.
if(WIN32)
  message(FATAL_ERROR "SUITE_CONVERTER_FUZZ is an option of the native tree")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SUITE_CONVERTER_FUZZ needs clang (libFuzzer): configure with "
                      "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
set(SUITE_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
# -O1 keeps the sanitizers' reports readable and the tree quick to build.
add_compile_options(${SUITE_SANITIZERS} -fsanitize=fuzzer-no-link -O1 -g)
add_link_options(${SUITE_SANITIZERS})

# The converter's resource file has no settings dialog layouts here (the 'WINT' tool is a
# Windows program), as in the i686 tree.
set(layoutDir ${CMAKE_BINARY_DIR}/EditorLayouts)
file(WRITE ${layoutDir}/EditorLayouts.rsrcdef
     "# This tree cannot run the 'WINT' tool: no settings dialog layouts.\n")
add_custom_target(FWEditorLayouts)
set(SUITE_EDITOR_LAYOUT_DIRS ${layoutDir} CACHE INTERNAL "")
set(SUITE_EDITOR_LAYOUT_FILES "" CACHE INTERNAL "")
