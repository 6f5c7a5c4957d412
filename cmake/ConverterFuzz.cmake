# The native converter trees (SUITE_CONVERTER_FUZZ=ON): the converter alone, natively, built
# with the sanitizers of SUITE_SANITIZE, every report ending the program.
#  - "address,undefined" (the default): AddressSanitizer and UndefinedBehaviorSanitizer, with
#    libFuzzer's coverage instrumentation and the readers' fuzz target (Converter/Fuzz).
#  - "undefined": UndefinedBehaviorSanitizer alone, for the converter's test programs. Under
#    AddressSanitizer they would spend their time clearing the shadow of the model memory
#    that every import allocates and frees.
# The rest of the native programs stay in the plain native tree.
if(WIN32)
  message(FATAL_ERROR "SUITE_CONVERTER_FUZZ is an option of the native tree")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SUITE_CONVERTER_FUZZ needs clang (libFuzzer): configure with "
                      "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
set(SUITE_SANITIZE "address,undefined" CACHE STRING
    "Sanitizers of the native converter tree: address,undefined (with the fuzz target) or undefined")
if(NOT SUITE_SANITIZE MATCHES "^(address,undefined|undefined)$")
  message(FATAL_ERROR "SUITE_SANITIZE is address,undefined or undefined, not \"${SUITE_SANITIZE}\"")
endif()
set(SUITE_CONVERTER_FUZZ_TARGET OFF)
if(SUITE_SANITIZE MATCHES "address")
  set(SUITE_CONVERTER_FUZZ_TARGET ON)
endif()
set(sanitizers -fsanitize=${SUITE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
# -O1 keeps the sanitizers' reports readable and the tree quick to build.
add_compile_options(${sanitizers} -O1 -g)
add_link_options(${sanitizers})
if(SUITE_CONVERTER_FUZZ_TARGET)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The converter's resource file has no settings dialog layouts here (the 'WINT' tool is a
# Windows program), as in the i686 tree.
set(layoutDir ${CMAKE_BINARY_DIR}/EditorLayouts)
file(WRITE ${layoutDir}/EditorLayouts.rsrcdef
     "# This tree cannot run the 'WINT' tool: no settings dialog layouts.\n")
add_custom_target(FWEditorLayouts)
set(SUITE_EDITOR_LAYOUT_DIRS ${layoutDir} CACHE INTERNAL "")
set(SUITE_EDITOR_LAYOUT_FILES "" CACHE INTERNAL "")
