# What ships: 32-bit Windows binaries from Debian's MinGW-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
find_program(WINE_PROGRAM NAMES wine REQUIRED)
# Through a launcher that starts again the rare process Wine ends before it runs (scripts/wine-test).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-test ${WINE_PROGRAM})
