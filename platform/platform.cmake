# The platform library and its backends.
#
# Its public face: platform/platform.h (all the essay may include), and platform/host.h with
# the three headers it gathers (backend.h, player_keys.h, run.h) for main(), backend authors,
# the tests and the tools. Everything in the folders under platform/ is private: those headers
# stop the compiler unless ROTAVEX_PLATFORM_PRIVATE is defined, which only these targets and the
# white-box tests do.
#
# Included by the top-level CMakeLists.txt (native and, under emscripten, the page), after
# cmake/fonts.cmake.
#
#   rotavex_platform          the runner, the machine (machine/), the player (player/), the
#                             configuration (config/), the capture (capture/), the files
#                             (files/) and the headless backend
#   rotavex_backend_sdl       the SDL2 window (native builds with ROTAVEX_WITH_SDL); SDL itself
#                             is loaded when the window is made
#   rotavex_backend_web       the web page (emscripten builds)
#   rotavex_backend_win32     the Win32 window (Windows builds, cmake/windows.cmake)
#   rotavex_backends          the table of the build's backends and RunPlatformMain on them
#                             (backends/backends.cpp), for the program; the tools that run the
#                             essay headless link none of the windows
#   rotavex_platform_private  the define that opens the private headers, for white-box tests

set(_rp "${CMAKE_CURRENT_LIST_DIR}")
get_filename_component(ROTAVEX_ROOT_DIR "${_rp}/.." ABSOLUTE)

set(ROTAVEX_PLATFORM_SOURCES
  # the public headers' own definitions, and the runner over all of it
  ${_rp}/backend.cpp
  ${_rp}/notice.cpp
  ${_rp}/player_keys.cpp
  ${_rp}/runner.cpp
  # the emulated PC
  ${_rp}/machine/console.cpp
  ${_rp}/machine/fonts.cpp
  ${_rp}/machine/graph.cpp
  ${_rp}/machine/keyboard.cpp
  ${_rp}/machine/machine.cpp
  ${_rp}/machine/pacing.cpp
  ${_rp}/machine/screen_words.cpp
  # what a reader has around it
  ${_rp}/player/contents.cpp
  ${_rp}/player/controls.cpp
  ${_rp}/player/modal.cpp
  ${_rp}/player/navigation.cpp
  ${_rp}/player/saved_place.cpp
  # the options, the key scripts, the settings and their file
  ${_rp}/config/key_script.cpp
  ${_rp}/config/options.cpp
  ${_rp}/config/settings.cpp
  ${_rp}/config/settings_file.cpp
  # the outputs of a run
  ${_rp}/capture/book.cpp
  ${_rp}/capture/capture.cpp
  ${_rp}/capture/gif_writer.cpp
  ${_rp}/capture/png.cpp
  ${_rp}/capture/recording.cpp
  ${_rp}/capture/screenshot.cpp
  # files written whole or not at all
  ${_rp}/files/output_file.cpp
  # the headless backend, and what the two windows share
  ${_rp}/backends/headless/headless_backend.cpp
  ${_rp}/backends/window/frame_scaler.cpp
  ${_rp}/backends/window/present_choice.cpp
  ${ROTAVEX_FONT_SOURCES})

add_library(rotavex_platform_private INTERFACE)
target_compile_definitions(rotavex_platform_private INTERFACE ROTAVEX_PLATFORM_PRIVATE)

add_library(rotavex_platform STATIC ${ROTAVEX_PLATFORM_SOURCES})
target_include_directories(rotavex_platform PUBLIC "${ROTAVEX_ROOT_DIR}")
target_link_libraries(rotavex_platform PRIVATE rotavex_platform_private)
target_compile_options(rotavex_platform PRIVATE -Wall -Wextra)
if(PROJECT_VERSION)
  set_property(SOURCE ${_rp}/config/options.cpp ${_rp}/player/saved_place.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS ROTAVEX_VERSION="${PROJECT_VERSION}")
endif()

if(EMSCRIPTEN)
  # The page writes no files: a stand-in for libpng, and no GIF recording.
  target_include_directories(rotavex_platform PRIVATE "${ROTAVEX_ROOT_DIR}/web/compat")
  add_library(rotavex_backend_web STATIC
    ${_rp}/backends/web/wasm_backend.cpp
    ${_rp}/backends/web/wasm_keymap.cpp)
  target_link_libraries(rotavex_backend_web PUBLIC rotavex_platform PRIVATE rotavex_platform_private)
  target_compile_options(rotavex_backend_web PRIVATE -Wall -Wextra)
elseif(WIN32)
  # Debian has no libpng or giflib for Windows: PNG files through stb_image_write's compressor
  # (libstb-dev, one header), GIF recordings through the program's own encoder.
  find_path(ROTAVEX_STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb
    PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ROTAVEX_STB_INCLUDE_DIR)
    message(FATAL_ERROR "stb_image_write.h not found: apt-get install libstb-dev")
  endif()
  target_sources(rotavex_platform PRIVATE ${_rp}/capture/gif_encoder.cpp
    ${_rp}/backends/win32/win32_quit.cpp)
  set_property(SOURCE ${_rp}/capture/png.cpp APPEND PROPERTY
    INCLUDE_DIRECTORIES "${ROTAVEX_STB_INCLUDE_DIR}")
  target_compile_definitions(rotavex_platform PUBLIC ROTAVEX_OWN_GIF=1 ROTAVEX_PNG_STB=1)
  # The Pictures folder (shell32, ole32 for its memory).
  target_link_libraries(rotavex_platform PUBLIC shell32 ole32)
  add_library(rotavex_backend_win32 STATIC
    ${_rp}/backends/win32/win32_gdi_presenter.cpp
    ${_rp}/backends/win32/win32_backend.cpp
    ${_rp}/backends/win32/win32_keymap.cpp)
  target_link_libraries(rotavex_backend_win32 PUBLIC rotavex_platform gdi32 user32
    PRIVATE rotavex_platform_private)
  target_compile_definitions(rotavex_backend_win32 PUBLIC ROTAVEX_HAVE_WIN32=1)
  target_compile_options(rotavex_backend_win32 PRIVATE -Wall -Wextra)
else()
  # PNG files through libpng, GIF recording (--record) through giflib (libpng-dev, libgif-dev):
  # their headers only. The libraries are loaded when a file of theirs is first written
  # (capture/file_libraries.h), so that a run that writes none never loads them.
  find_package(PNG REQUIRED)
  find_path(ROTAVEX_GIF_INCLUDE_DIR gif_lib.h)
  find_library(ROTAVEX_GIF_LIBRARY gif)
  if(NOT ROTAVEX_GIF_INCLUDE_DIR OR NOT ROTAVEX_GIF_LIBRARY)
    message(FATAL_ERROR "giflib not found: apt-get install libgif-dev")
  endif()
  target_sources(rotavex_platform PRIVATE ${_rp}/capture/file_libraries.cpp)
  target_include_directories(rotavex_platform PRIVATE ${PNG_INCLUDE_DIRS} ${ROTAVEX_GIF_INCLUDE_DIR})
  target_compile_definitions(rotavex_platform PUBLIC ROTAVEX_HAVE_GIF=1
    PRIVATE ROTAVEX_FILE_LIBRARIES=1)
  target_link_libraries(rotavex_platform PUBLIC ${CMAKE_DL_LIBS})

  if(ROTAVEX_WITH_SDL)
    find_package(SDL2 REQUIRED)
    add_library(rotavex_backend_sdl STATIC
      ${_rp}/backends/sdl/sdl_backend.cpp
      ${_rp}/backends/sdl/sdl_keymap.cpp
      ${_rp}/backends/sdl/sdl_library.cpp
      ${_rp}/backends/sdl/sdl_surface_presenter.cpp
      ${_rp}/backends/sdl/sdl_texture_presenter.cpp)
    # SDL's headers only: the library itself is loaded when a window is wanted
    # (backends/sdl_library.h), so that headless runs never load the window system's libraries.
    target_include_directories(rotavex_backend_sdl PUBLIC
      $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(rotavex_backend_sdl PUBLIC rotavex_platform ${CMAKE_DL_LIBS}
      PRIVATE rotavex_platform_private)
    target_compile_definitions(rotavex_backend_sdl PUBLIC ROTAVEX_HAVE_SDL=1)
    target_compile_options(rotavex_backend_sdl PRIVATE -Wall -Wextra)
  endif()
endif()

# The table of this build's backends (backends/backends.cpp) with RunPlatformMain on them: the
# program links it; a tool that runs the essay headless calls RunPlatform and needs none.
add_library(rotavex_backends STATIC ${_rp}/backends/backends.cpp)
target_link_libraries(rotavex_backends PUBLIC rotavex_platform PRIVATE rotavex_platform_private)
target_compile_options(rotavex_backends PRIVATE -Wall -Wextra)
foreach(_backend rotavex_backend_sdl rotavex_backend_web rotavex_backend_win32)
  if(TARGET ${_backend})
    target_link_libraries(rotavex_backends PUBLIC ${_backend})
  endif()
endforeach()
