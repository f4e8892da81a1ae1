# Shared build functions: every shipped binary and every test goes through one of these.

# The DLLs a shipped binary may import: Windows system libraries only, plus the host-services
# library for the binaries that the shell hosts.
set(QUARNEL_SYSTEM_DLLS
  advapi32 comctl32 comdlg32 crypt32 gdi32 gdiplus imm32 iphlpapi kernel32 mpr msimg32 msvcrt netapi32
  ole32 oleaut32 psapi shell32 shlwapi urlmon user32 uxtheme version winmm wininet winspool ws2_32)

# Marks a target as part of what ships; MAY_IMPORT names further DLLs it may import
# (QuarnAPI.dll). DESCRIPTION goes into its version resource; STAND_IN puts it in the package's
# component of stand-ins for the shell's own pieces. Every shipped binary gets the one version
# (the project's) and, for a program with an icon in cmake/icons, that icon. Installing lays out
# the folder users get: everything beside the host program, as the bar host loads it.
function(quarnel_ship target)
  cmake_parse_arguments(ARG "STAND_IN" "DESCRIPTION" "MAY_IMPORT" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QUARNEL_SHIPPED "${target}")
  set_property(TARGET ${target} PROPERTY QUARNEL_MAY_IMPORT "${ARG_MAY_IMPORT}")

  get_target_property(type ${target} TYPE)
  set(QUARNEL_RC_NAME ${target})
  if(type STREQUAL "EXECUTABLE")
    set(QUARNEL_RC_FILE "${target}.exe")
    set(QUARNEL_RC_FILETYPE VFT_APP)
  else()
    set(QUARNEL_RC_FILE "${target}.dll")
    set(QUARNEL_RC_FILETYPE VFT_DLL)
  endif()
  set(QUARNEL_RC_DESCRIPTION "${ARG_DESCRIPTION}")
  if(NOT QUARNEL_RC_DESCRIPTION)
    set(QUARNEL_RC_DESCRIPTION "${target} for the Quarnel shell")
  endif()
  set(QUARNEL_RC_ICON "")
  if(type STREQUAL "EXECUTABLE" AND EXISTS ${CMAKE_SOURCE_DIR}/cmake/icons/${target}.ico)
    set(QUARNEL_RC_ICON "1 ICON \"${CMAKE_SOURCE_DIR}/cmake/icons/${target}.ico\"")
  endif()
  string(REPLACE "." "," QUARNEL_RC_VERSION_COMMAS "${PROJECT_VERSION}.0")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_BINARY_DIR}/version/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/version/${target}.rc
                                   ${CMAKE_SOURCE_DIR}/framework/core/terminate_handler.cpp)
  if(type STREQUAL "SHARED_LIBRARY")
    quarnel_unloadable(${target})
  endif()

  if(ARG_STAND_IN)
    set(component standins)
  else()
    set(component addons)
  endif()
  # Import libraries are not what users get; they go to a component nothing installs.
  install(TARGETS ${target} RUNTIME DESTINATION . COMPONENT ${component}
                            ARCHIVE DESTINATION implib COMPONENT implib)
endfunction()

# A DLL that may be freed while its host runs on: what its static runtimes keep for the host's
# thread goes with it (framework/core/library_unload.cpp).
function(quarnel_unloadable target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/framework/core/library_unload.cpp)
endfunction()

# Units that hold test seams (QUARNEL_TEST_SEAMS): the test build compiles them with the seams,
# any other build without. TARGET names the target they belong to when it was made in another
# folder.
function(quarnel_test_seams)
  cmake_parse_arguments(ARG "" "TARGET" "SOURCES" ${ARGN})
  if(QUARNEL_TEST_SEAMS)
    set(scope DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_TARGET)
      set(scope TARGET_DIRECTORY ${ARG_TARGET})
    endif()
    set_property(SOURCE ${ARG_SOURCES} ${scope} APPEND PROPERTY COMPILE_DEFINITIONS QUARNEL_TEST_SEAMS)
  endif()
endfunction()

# Sources whose loops carry the time (pixel kernels, codecs) are built for speed in a size build.
# Call it in the folder that builds them.
function(quarnel_fast)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -O3)
endfunction()

# A GoogleTest executable run under Wine; in the 64-bit build each test case becomes its own CTest
# test. The 32-bit build only makes it: quarnel_lane32 names the ones that run there.
function(quarnel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quarnel_testing GTest::gtest_main ${ARG_LIBS})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# Runs a test executable of the 32-bit build in the 32-bit lane (scripts/test32), on the binaries
# that ship. Where 32-bit programs are emulated each process start costs a minute, so the whole
# executable is one CTest test, its cases narrowed by FILTER (a GoogleTest filter); TIMEOUT in
# seconds. Nothing in the 64-bit build.
# OPT_IN: the cases run only by `scripts/test32 --all`, not at every landing.
function(quarnel_lane32 name)
  cmake_parse_arguments(ARG "OPT_IN" "FILTER;TIMEOUT" "" ${ARGN})
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4 OR NOT TARGET ${name})
    return()
  endif()
  set(args "")
  if(ARG_FILTER)
    set(args "--gtest_filter=${ARG_FILTER}")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_test(NAME Lane32.${name} COMMAND ${name} ${args})
  set(label lane32)
  if(ARG_OPT_IN)
    set(label lane32-opt-in)
  endif()
  set_tests_properties(Lane32.${name} PROPERTIES LABELS ${label} TIMEOUT ${ARG_TIMEOUT})
  set_property(GLOBAL APPEND PROPERTY QUARNEL_LANE32 ${name})
endfunction()

# Writes the list of shipped binaries with their allowed imports, and adds the test that reads
# every one of them back with objdump (this build's, and the 32-bit build's that ships).
function(quarnel_import_check)
  get_property(shipped GLOBAL PROPERTY QUARNEL_SHIPPED)
  set(lines "")
  foreach(t IN LISTS shipped)
    get_property(extra TARGET ${t} PROPERTY QUARNEL_MAY_IMPORT)
    string(REPLACE ";" "," extra "${extra}")
    string(APPEND lines "$<TARGET_FILE:${t}>\t${extra}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/shipped.txt CONTENT "${lines}")
  string(REPLACE ";" "," system_dlls "${QUARNEL_SYSTEM_DLLS}")
  add_test(NAME ShippedBinaries.ImportOnlySystemDlls
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports ${CMAKE_OBJDUMP} ${CMAKE_BINARY_DIR}/shipped.txt "${system_dlls}")
  if(QUARNEL_PRODUCT_BUILD)
    add_test(NAME ShippedBinaries.Win32ImportOnlySystemDllsAndPlainExports
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-imports i686-w64-mingw32-objdump
              ${QUARNEL_PRODUCT_BUILD}/shipped.txt "${system_dlls}" pei-i386)
    add_test(NAME RegisterConvention.Win32ExportPopsItsStackArgument
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-callee-pops ${QUARNEL_PRODUCT_BUILD}/bin/regcall_probe.dll Probe4 4)
  endif()
endfunction()

# A bar plug-in: a DLL named after the plug-in, importing QuarnAPI.dll, linking the contract.
function(quarnel_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_link_libraries(${name} PRIVATE quarnel_plugin ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  quarnel_ship(${name} MAY_IMPORT QuarnAPI DESCRIPTION "${name}, a Quarnel bar plug-in")
  set_property(GLOBAL APPEND PROPERTY QUARNEL_PLUGINS ${name})
endfunction()
