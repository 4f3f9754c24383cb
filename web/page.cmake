# The web page: the essay and its platform library compiled with emscripten into a script and a
# program, named by their contents (rotavex-<hash>.js and rotavex-<hash>.wasm), with the page
# index.html, its manifest, service worker and icons beside them (in web/ under the build
# directory), each text file also compressed (.gz, and .br when brotli is here). The folder is
# all a static web server needs. A second product, web/rotavex.html, holds the page, the script
# and the program in one file that opens from disk.
#
# Included by the top-level CMakeLists.txt when it is configured with emscripten's toolchain
# (the `web` preset, through scripts/build_web.sh). Two tools run during the build and cannot be
# built by emscripten: the font generator and the icon drawer. scripts/build_web.sh builds them
# for this machine first and passes them in as ROTAVEX_FONTGEN_EXECUTABLE and
# ROTAVEX_ICONGEN_EXECUTABLE. The targets are the native build's (platform/platform.cmake,
# cmake/essay.cmake); under emscripten the platform makes the page backend rotavex_backend_web
# instead of the SDL window.

if(NOT ROTAVEX_FONTGEN_EXECUTABLE)
  message(FATAL_ERROR "Set ROTAVEX_FONTGEN_EXECUTABLE to a fontgen built for this machine "
    "(scripts/build_web.sh does)")
endif()
if(NOT ROTAVEX_ICONGEN_EXECUTABLE)
  message(FATAL_ERROR "Set ROTAVEX_ICONGEN_EXECUTABLE to a rotavex_icongen built for this machine "
    "(scripts/build_web.sh does)")
endif()
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

include(cmake/fonts.cmake)
include(platform/platform.cmake)
include(cmake/essay.cmake)

set(_web "${CMAKE_BINARY_DIR}/web")
set(_page_src "${CMAKE_CURRENT_SOURCE_DIR}/web")

# -O3: -Oz makes the program 6% smaller but only 1.5% smaller compressed, and its unpaced
# drawing 8% slower (docs/web.md has the figures).
set(ROTAVEX_WEB_OPT -O3 CACHE STRING "Optimisation of the page's program (-O3, -Oz, ...)")

# Without exceptions: emscripten's take a call through the page's script for every call that
# could unwind one, and a good part of the program's code. EndProgram ends the run where it
# stands instead of unwinding (EndRunInPlace, platform/machine/machine.h). Link-time optimisation takes
# another 7% off the platform's code. The essay is compiled without it: across its files the
# optimiser folded every section into the menu, one function of 49 KB that a browser compiles
# whole at its first call, and that each wait unwinds and winds up again as a whole. Kept apart,
# the program is 28 KB smaller and an unpaced run about a third quicker on the page (docs/web.md).
# Asyncify lets the blocking waits hand the browser its event loop.
foreach(_t rotavex_platform rotavex_backend_web rotavex_backends)
  target_compile_options(${_t} PRIVATE -fno-exceptions -flto ${ROTAVEX_WEB_OPT})
endforeach()
target_compile_options(rotavex_essay PRIVATE -fno-exceptions ${ROTAVEX_WEB_OPT})

set(_rotavex_web_link
  -fno-exceptions
  -flto
  ${ROTAVEX_WEB_OPT}
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  # A factory rather than a program that starts itself: the page makes a new instance of the
  # program (from the module it compiled once) to go to another place in the essay.
  -sMODULARIZE=1
  -sEXPORT_NAME=createRotavex
  # The page writes no files (its output goes to the text screen): half the script goes.
  -sFILESYSTEM=0
  # The smaller allocator: the program allocates its images once and little else.
  -sMALLOC=emmalloc
  # Binaryen inlines every function that has one caller, whatever its size, which made the
  # whole essay one function of 100 KB in main. The browser compiles each function when it is
  # first called, so the page's start waited for all of it; kept apart, the start compiles
  # only what it runs (the first screen 5-10 ms sooner), and the program is no larger.
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=1000)

# The page keeps the place reached with the program's version, and refuses one of another.
if(PROJECT_VERSION)
  set_property(SOURCE platform/backends/web/wasm_backend.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS ROTAVEX_VERSION="${PROJECT_VERSION}")
endif()

# The served program: rotavex.js and rotavex.wasm, linked into program/ and put into web/ under
# versioned names (below).
add_executable(rotavex shell/main.cpp)
# The same program with the WebAssembly inside the script, for the one-file page.
add_executable(rotavex_single shell/main.cpp)
foreach(_t rotavex rotavex_single)
  target_link_libraries(${_t} PRIVATE rotavex_essay rotavex_backends)
  target_compile_options(${_t} PRIVATE -Wall -Wextra -fno-exceptions -flto ${ROTAVEX_WEB_OPT})
  target_link_options(${_t} PRIVATE ${_rotavex_web_link})
  set_target_properties(${_t} PROPERTIES SUFFIX ".js")
endforeach()
target_link_options(rotavex_single PRIVATE -sSINGLE_FILE=1)
set_target_properties(rotavex PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/program")
set_target_properties(rotavex_single PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/single")

# --- The icons, drawn by the program's own sphere drawing (tools/icongen) -----
# 32 for the tab, 180 for a phone's home screen, 192 and 512 for the manifest.
set(ROTAVEX_WEB_ICON_SIZES 32 180 192 512)
set(_icons "")
set(_icon_dirs "")
foreach(_size ${ROTAVEX_WEB_ICON_SIZES})
  list(APPEND _icons "${_web}/icons/${_size}x${_size}/rotavex.png")
  list(APPEND _icon_dirs "${_web}/icons/${_size}x${_size}")
endforeach()
add_custom_command(
  OUTPUT ${_icons}
  COMMAND "${CMAKE_COMMAND}" -E make_directory ${_icon_dirs}
  COMMAND "${ROTAVEX_ICONGEN_EXECUTABLE}" "${_web}/icons" ${ROTAVEX_WEB_ICON_SIZES}
  DEPENDS "${ROTAVEX_ICONGEN_EXECUTABLE}"
  COMMENT "Drawing the page's icons"
  VERBATIM)

# --- The player's keys, for the page's script --------------------------------
# tools/pagekeys writes them from the player's key table and the page's key map (which keys the
# page takes); it is built for Node.js, which emscripten's toolchain runs it with (its
# CMAKE_CROSSCOMPILING_EMULATOR).
add_executable(rotavex_pagekeys tools/pagekeys/pagekeys.cpp platform/backends/web/wasm_keymap.cpp)
target_include_directories(rotavex_pagekeys PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_definitions(rotavex_pagekeys PRIVATE ROTAVEX_PLATFORM_PRIVATE)
target_compile_options(rotavex_pagekeys PRIVATE -Wall -Wextra)
# In one file: this Node.js would fetch a program beside it as an address, which fails.
target_link_options(rotavex_pagekeys PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)
set(_player_keys "${CMAKE_BINARY_DIR}/page/player_keys.js")
add_custom_command(
  OUTPUT "${_player_keys}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/page"
  COMMAND rotavex_pagekeys "${_player_keys}"
  DEPENDS rotavex_pagekeys
  COMMENT "Writing the player's keys for the page"
  VERBATIM)

# --- The pages ---------------------------------------------------------------
# index.html loads the versioned script and program (unless it was opened from a file, where it
# says what to do), and sw.js keeps them with the rest as one version: both are written with
# the names by web/versioned_page.cmake. rotavex.html has the program's script inside it. Both
# pages are put together from the page's parts (web/page_parts.cmake).
include("${_page_src}/page_parts.cmake")
configure_file("${_page_src}/manifest.webmanifest" "${_web}/manifest.webmanifest" COPYONLY)
find_program(ROTAVEX_GZIP gzip REQUIRED)
find_program(ROTAVEX_BROTLI brotli)
if(NOT ROTAVEX_BROTLI)
  message(STATUS "brotli not found (apt-get install brotli): the page gets .gz copies only")
endif()
set(_versioned_outputs "")
foreach(_f index.html sw.js)
  list(APPEND _versioned_outputs "${_web}/${_f}" "${_web}/${_f}.gz")
  if(ROTAVEX_BROTLI)
    list(APPEND _versioned_outputs "${_web}/${_f}.br")
  endif()
endforeach()
add_custom_command(
  OUTPUT ${_versioned_outputs}
  COMMAND "${CMAKE_COMMAND}" -DSCRIPT=$<TARGET_FILE:rotavex>
    -DPROGRAM=${CMAKE_BINARY_DIR}/program/rotavex.wasm -DPLAYER_KEYS=${_player_keys}
    -DWORKER=${_page_src}/sw.js.in -DWEB=${_web} -DGZIP=${ROTAVEX_GZIP}
    -DBROTLI=$<$<BOOL:${ROTAVEX_BROTLI}>:${ROTAVEX_BROTLI}> -P "${_page_src}/versioned_page.cmake"
  DEPENDS rotavex ${ROTAVEX_PAGE_PARTS} "${_page_src}/page_parts.cmake" "${_player_keys}"
    "${_page_src}/sw.js.in" "${_page_src}/versioned_page.cmake" "${_web}/manifest.webmanifest"
    ${_icons}
  COMMENT "Naming the script and the program by their contents; writing index.html and sw.js"
  VERBATIM)

add_custom_command(
  OUTPUT "${_web}/rotavex.html"
  COMMAND "${CMAKE_COMMAND}" -DPLAYER_KEYS=${_player_keys}
    -DSCRIPT=$<TARGET_FILE:rotavex_single> -DICON=${_web}/icons/32x32/rotavex.png
    -DOUT=${_web}/rotavex.html -P "${_page_src}/single_file.cmake"
  DEPENDS rotavex_single ${ROTAVEX_PAGE_PARTS} "${_page_src}/page_parts.cmake" "${_player_keys}"
    "${_page_src}/single_file.cmake" "${_web}/icons/32x32/rotavex.png"
  COMMENT "Putting the page and the program into rotavex.html"
  VERBATIM)

# --- Compressed copies beside each text file, for servers that send them ------
# (versioned_page.cmake makes those of the files it writes.)
set(_compressed "")
foreach(_f rotavex.html manifest.webmanifest)
  add_custom_command(
    OUTPUT "${_web}/${_f}.gz"
    COMMAND "${ROTAVEX_GZIP}" -9 -n -k -f "${_web}/${_f}"
    DEPENDS "${_web}/${_f}"
    VERBATIM)
  list(APPEND _compressed "${_web}/${_f}.gz")
  if(ROTAVEX_BROTLI)
    add_custom_command(
      OUTPUT "${_web}/${_f}.br"
      COMMAND "${ROTAVEX_BROTLI}" -f -q 11 -o "${_web}/${_f}.br" "${_web}/${_f}"
      DEPENDS "${_web}/${_f}"
      VERBATIM)
    list(APPEND _compressed "${_web}/${_f}.br")
  endif()
endforeach()

# --- The book beside the page: the HTML edition (book/) and the EPUB, which the page links to ----
# Written by the native program (rotavex --book), which scripts/build_web.sh builds for this
# machine and passes in as ROTAVEX_BOOK_EXECUTABLE.
set(_book "")
if(ROTAVEX_BOOK_EXECUTABLE)
  set(_book "${_web}/book/index.html" "${_web}/rotavex.epub")
  add_custom_command(
    OUTPUT ${_book}
    COMMAND "${ROTAVEX_BOOK_EXECUTABLE}" "--book=${_web}/book"
    COMMAND "${ROTAVEX_BOOK_EXECUTABLE}" "--book=${_web}/rotavex.epub"
    DEPENDS "${ROTAVEX_BOOK_EXECUTABLE}"
    COMMENT "Writing the book beside the page"
    VERBATIM)
else()
  message(STATUS "No ROTAVEX_BOOK_EXECUTABLE: the page's book is not written "
    "(scripts/build_web.sh passes the native program)")
endif()

add_custom_target(rotavex_page_files ALL DEPENDS ${_icons} ${_versioned_outputs} "${_web}/rotavex.html"
  ${_compressed} ${_book})
