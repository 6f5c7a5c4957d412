# Cross build for 32-bit Windows with MinGW-w64 (posix threads). This kernel cannot run
# 32-bit code, so this build only proves that everything compiles and links for i686.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
