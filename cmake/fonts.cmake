# Font data for the graphics layer, generated at build time.
#
# The 8 x 8 bitmap font comes from Debian's console-setup-linux package and the four stroked
# fonts from Debian's hershey-fonts-data package. tools/fontgen (a host tool built here) turns
# them into one C++ source in the build tree; the program itself reads no font files.
#
# Sets ROTAVEX_FONT_SOURCES to the generated source(s) for the core library.
#
# Cache variables:
#   ROTAVEX_CONSOLE_FONT        the PSF1 8 x 8 console font
#   ROTAVEX_HERSHEY_DIR         directory of the Hershey .jhf files
#   ROTAVEX_FONTGEN_EXECUTABLE  a prebuilt fontgen to run instead of building one (for
#                               cross builds, where the target compiler's tool cannot run here)

set(ROTAVEX_CONSOLE_FONT "/usr/share/consolefonts/Lat15-VGA8.psf.gz"
  CACHE FILEPATH "8 x 8 PSF1 console font for the bitmap text font")
set(ROTAVEX_HERSHEY_DIR "/usr/share/hershey-fonts"
  CACHE PATH "Directory holding the Hershey .jhf font files")
set(ROTAVEX_FONTGEN_EXECUTABLE "" CACHE FILEPATH
  "Prebuilt fontgen host tool (leave empty to build it)")

# Stroked fonts in font-number order: 1 Triplex, 2 Small, 3 SansSerif, 4 Gothic.
set(_rotavex_stroke_files rowmant.jhf rowmans.jhf futural.jhf gothgbt.jhf)

if(NOT EXISTS "${ROTAVEX_CONSOLE_FONT}")
  message(FATAL_ERROR
    "Console font ${ROTAVEX_CONSOLE_FONT} not found. It comes from the Debian package "
    "console-setup-linux (apt-get install console-setup-linux), or set ROTAVEX_CONSOLE_FONT.")
endif()

set(_rotavex_stroke_paths "")
foreach(_f ${_rotavex_stroke_files})
  set(_p "${ROTAVEX_HERSHEY_DIR}/${_f}")
  if(NOT EXISTS "${_p}")
    message(FATAL_ERROR
      "Hershey font ${_p} not found. It comes from the Debian package hershey-fonts-data "
      "(apt-get install hershey-fonts-data), or set ROTAVEX_HERSHEY_DIR.")
  endif()
  list(APPEND _rotavex_stroke_paths "${_p}")
endforeach()

if(ROTAVEX_FONTGEN_EXECUTABLE)
  set(_rotavex_fontgen "${ROTAVEX_FONTGEN_EXECUTABLE}")
  set(_rotavex_fontgen_dep "${ROTAVEX_FONTGEN_EXECUTABLE}")
else()
  add_executable(rotavex_fontgen "${CMAKE_CURRENT_LIST_DIR}/../tools/fontgen/fontgen.cpp")
  target_include_directories(rotavex_fontgen PRIVATE "${CMAKE_CURRENT_LIST_DIR}/..")
  target_compile_definitions(rotavex_fontgen PRIVATE ROTAVEX_PLATFORM_PRIVATE)
  target_link_libraries(rotavex_fontgen PRIVATE ZLIB::ZLIB)
  set(_rotavex_fontgen rotavex_fontgen)
  set(_rotavex_fontgen_dep rotavex_fontgen)
endif()

set(_rotavex_font_out "${CMAKE_CURRENT_BINARY_DIR}/generated/font_tables.cpp")
add_custom_command(
  OUTPUT "${_rotavex_font_out}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
  COMMAND ${_rotavex_fontgen} "${_rotavex_font_out}" "${ROTAVEX_CONSOLE_FONT}" ${_rotavex_stroke_paths}
  DEPENDS ${_rotavex_fontgen_dep} "${ROTAVEX_CONSOLE_FONT}" ${_rotavex_stroke_paths}
    "${CMAKE_CURRENT_LIST_DIR}/../platform/machine/font_data.h"
    "${CMAKE_CURRENT_LIST_DIR}/../tools/fontgen/cell_glyphs.h"
  COMMENT "Generating font tables from the console and Hershey fonts"
  VERBATIM)

set(ROTAVEX_FONT_SOURCES "${_rotavex_font_out}")
