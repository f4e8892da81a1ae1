# The same sources as 64-bit Windows binaries. The tests run this build under wine64: on hosts
# whose kernel cannot execute 32-bit programs, Wine cannot start a 32-bit process at all.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
find_program(WINE_PROGRAM NAMES wine64 PATHS /usr/lib/wine REQUIRED)
# Through a launcher that starts again the rare process Wine ends before it runs (scripts/wine-test).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-test ${WINE_PROGRAM})
