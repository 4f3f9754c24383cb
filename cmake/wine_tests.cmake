# The Windows build checked under Wine (tests/wine): wine.build cross-builds rotavex.exe and its
# zip into windows/ here (scripts/build_windows.sh, with this build's font generator and icon
# drawer) and makes Wine's prefix; then wine.headless compares the whole walk's traces and shots
# with this build's, and wine.window drives the window in Xvfb.
#
# ROTAVEX_WINE_TEST: AUTO checks it when the tools are here (the cross compiler, Wine, stb's
# header and the X tools of the window test), ON insists on them, OFF leaves it out.
set(ROTAVEX_WINE_TEST AUTO CACHE STRING
  "Check the Windows build under Wine (wine.*): ON, OFF, or AUTO (ON when mingw-w64, wine64 and libstb-dev are found)")
set_property(CACHE ROTAVEX_WINE_TEST PROPERTY STRINGS AUTO ON OFF)
string(TOUPPER "${ROTAVEX_WINE_TEST}" _wine_test)
if(NOT _wine_test MATCHES "^(AUTO|ON|OFF|TRUE|FALSE|YES|NO|Y|N|1|0)$")
  message(FATAL_ERROR "ROTAVEX_WINE_TEST is '${ROTAVEX_WINE_TEST}': ON, OFF or AUTO")
endif()
if(NOT (_wine_test STREQUAL "AUTO" OR ROTAVEX_WINE_TEST))
  return()
endif()

set(_wine_missing "")
set(_wine_packages "")
find_program(ROTAVEX_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(ROTAVEX_WINE64 NAMES wine64 wine PATHS /usr/lib/wine)
find_path(ROTAVEX_STB_WRITE_DIR stb_image_write.h PATH_SUFFIXES stb)
foreach(_need MINGW_CXX:g++-mingw-w64-x86-64-posix WINE64:wine64 STB_WRITE_DIR:libstb-dev)
  string(REPLACE ":" ";" _need "${_need}")
  list(GET _need 0 _var)
  list(GET _need 1 _package)
  if(NOT ROTAVEX_${_var})
    list(APPEND _wine_missing ${_package})
  endif()
endforeach()
foreach(_tool Xvfb:xvfb xdotool:xdotool xwd:x11-apps compare:imagemagick file:file)
  string(REPLACE ":" ";" _tool "${_tool}")
  list(GET _tool 0 _program)
  list(GET _tool 1 _package)
  find_program(ROTAVEX_WINE_TOOL_${_program} ${_program})
  if(NOT ROTAVEX_WINE_TOOL_${_program})
    list(APPEND _wine_missing ${_package})
  endif()
endforeach()
list(REMOVE_DUPLICATES _wine_missing)
list(JOIN _wine_missing " " _wine_missing)
if(_wine_missing)
  if(_wine_test STREQUAL "AUTO")
    message(STATUS "Windows build check (wine.*) left out: apt-get install ${_wine_missing} "
      "(./go test installs them)")
    return()
  endif()
  message(FATAL_ERROR "ROTAVEX_WINE_TEST=${ROTAVEX_WINE_TEST} but these are missing: "
    "${_wine_missing} (./go test installs them), or configure with -DROTAVEX_WINE_TEST=AUTO or OFF")
endif()

if(TARGET rotavex_fontgen)
  set(_wine_fontgen $<TARGET_FILE:rotavex_fontgen>)
else()
  set(_wine_fontgen "${ROTAVEX_FONTGEN_EXECUTABLE}")
endif()
set(_wine_env "BUILD_WINDOWS_DIR=${CMAKE_BINARY_DIR}/windows;NATIVE_ROTAVEX=$<TARGET_FILE:rotavex>")
add_test(NAME wine.build COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/build.sh)
set_tests_properties(wine.build PROPERTIES FIXTURES_SETUP wine_exe TIMEOUT 900 ENVIRONMENT
  "${_wine_env};HOST_FONTGEN=${_wine_fontgen};HOST_ICONGEN=$<TARGET_FILE:rotavex_icongen>;JOBS=4")
foreach(_check headless window)
  add_test(NAME wine.${_check} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/${_check}.sh)
  set_tests_properties(wine.${_check} PROPERTIES FIXTURES_REQUIRED wine_exe TIMEOUT 300
    ENVIRONMENT "${_wine_env}")
endforeach()
# One prefix, one at a time: Wine's desktop process starts with the display of the first
# program in the prefix, and a window asked for later under the same server would find none.
set_tests_properties(wine.build wine.headless wine.window PROPERTIES RESOURCE_LOCK wine_prefix)
