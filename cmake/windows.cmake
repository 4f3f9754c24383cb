# rotavex.exe for 64-bit Windows, cross-built with mingw-w64 (the `windows` preset, through
# scripts/build_windows.sh): the essay, the platform with the headless backend and the Win32
# window (platform/backends/win32/win32_backend.cpp), linked statically into one program that needs
# no DLL beside it.
#
# Included by the top-level CMakeLists.txt under the toolchain cmake/mingw-w64.cmake. As for the
# web page, the font generator and the icon drawer run during the build and must be built for
# this machine first: scripts/build_windows.sh passes them in as ROTAVEX_FONTGEN_EXECUTABLE and
# ROTAVEX_ICONGEN_EXECUTABLE.

foreach(_tool FONTGEN:fontgen ICONGEN:rotavex_icongen)
  string(REPLACE ":" ";" _tool "${_tool}")
  list(GET _tool 0 _var)
  list(GET _tool 1 _name)
  if(NOT ROTAVEX_${_var}_EXECUTABLE)
    message(FATAL_ERROR "Set ROTAVEX_${_var}_EXECUTABLE to a ${_name} built for this machine "
      "(scripts/build_windows.sh does)")
  endif()
endforeach()
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

# M_PI and the other constants of <cmath>, which glibc gives every C++ program and mingw-w64
# only when asked.
add_compile_definitions(_USE_MATH_DEFINES)
# GCC 12 warns of overlapping copies inside std::string's operator+ that cannot happen (a known
# false alarm of its -Wrestrict, which only this compiler's Windows headers set off here).
add_compile_options(-Wno-restrict)

include(cmake/fonts.cmake)
include(platform/platform.cmake)
include(cmake/essay.cmake)

add_executable(rotavex shell/main.cpp)
target_link_libraries(rotavex PRIVATE rotavex_essay rotavex_backends)
target_compile_options(rotavex PRIVATE -Wall -Wextra)
# Stripped: the release carries no symbols; and no link time in its header, so that the same
# sources make the same program.
target_link_options(rotavex PRIVATE -s -Wl,--no-insert-timestamp)

# The window's icon (win32_backend.cpp): the 48 x 48 drawing as a header of RGBA pixels, from
# the icon drawer built for this machine.
set(_rotavex_window_icon "${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon.h")
add_custom_command(
  OUTPUT "${_rotavex_window_icon}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND "${ROTAVEX_ICONGEN_EXECUTABLE}" --header "${_rotavex_window_icon}" 48
  DEPENDS "${ROTAVEX_ICONGEN_EXECUTABLE}"
  COMMENT "Drawing the window's icon"
  VERBATIM)
target_sources(rotavex_backend_win32 PRIVATE "${_rotavex_window_icon}")
target_include_directories(rotavex_backend_win32 PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
