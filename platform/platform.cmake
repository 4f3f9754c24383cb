# The platform library and its backends.
#
# Its public face is two headers: platform/platform.h (all the essay may include) and
# platform/host.h (main(), backend authors, the tests). Everything under platform/core,
# platform/capture and platform/backends is private: those headers stop the compiler unless
# ROTAVEX_PLATFORM_PRIVATE is defined, which only these targets and the white-box tests do.
#
# Included by the top-level CMakeLists.txt (native and, under emscripten, the page), after
# cmake/fonts.cmake.
#
#   rotavex_platform          the runner (runner.cpp), the machine (core/), the capture
#                             (capture/), the headless backend
#   rotavex_backend_sdl       the SDL2 window (native builds with ROTAVEX_WITH_SDL)
#   rotavex_backend_web       the web page (emscripten builds)
#   rotavex_platform_private  the define that opens the private headers, for white-box tests

set(_rp "${CMAKE_CURRENT_LIST_DIR}")
get_filename_component(ROTAVEX_ROOT_DIR "${_rp}/.." ABSOLUTE)

set(ROTAVEX_PLATFORM_SOURCES
  ${_rp}/runner.cpp
  ${_rp}/core/console.cpp
  ${_rp}/core/controls.cpp
  ${_rp}/core/graph.cpp
  ${_rp}/core/keys.cpp
  ${_rp}/core/machine.cpp
  ${_rp}/core/options.cpp
  ${_rp}/core/pacing.cpp
  ${_rp}/core/fonts.cpp
  ${_rp}/core/screen_words.cpp
  ${_rp}/capture/capture.cpp
  ${_rp}/capture/gif_writer.cpp
  ${_rp}/capture/output_file.cpp
  ${_rp}/capture/png.cpp
  ${_rp}/capture/recorder.cpp
  ${_rp}/capture/screenshot.cpp
  ${_rp}/backends/frame_scaler.cpp
  ${_rp}/backends/headless_backend.cpp
  ${_rp}/backends/present_choice.cpp
  ${ROTAVEX_FONT_SOURCES})

add_library(rotavex_platform_private INTERFACE)
target_compile_definitions(rotavex_platform_private INTERFACE ROTAVEX_PLATFORM_PRIVATE)

add_library(rotavex_platform STATIC ${ROTAVEX_PLATFORM_SOURCES})
target_include_directories(rotavex_platform PUBLIC "${ROTAVEX_ROOT_DIR}")
target_link_libraries(rotavex_platform PRIVATE rotavex_platform_private)
target_compile_options(rotavex_platform PRIVATE -Wall -Wextra)
if(PROJECT_VERSION)
  set_property(SOURCE ${_rp}/core/options.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS ROTAVEX_VERSION="${PROJECT_VERSION}")
endif()

if(EMSCRIPTEN)
  # The page writes no files: a stand-in for libpng, and no GIF recording.
  target_include_directories(rotavex_platform PRIVATE "${ROTAVEX_ROOT_DIR}/web/compat")
  add_library(rotavex_backend_web STATIC
    ${_rp}/backends/wasm_backend.cpp
    ${_rp}/backends/wasm_keymap.cpp)
  target_link_libraries(rotavex_backend_web PUBLIC rotavex_platform PRIVATE rotavex_platform_private)
  target_compile_options(rotavex_backend_web PRIVATE -Wall -Wextra)
else()
  find_package(PNG REQUIRED)
  target_link_libraries(rotavex_platform PUBLIC PNG::PNG)
  # GIF recording (--record) through Debian's giflib (libgif-dev).
  find_path(ROTAVEX_GIF_INCLUDE_DIR gif_lib.h)
  find_library(ROTAVEX_GIF_LIBRARY gif)
  if(NOT ROTAVEX_GIF_INCLUDE_DIR OR NOT ROTAVEX_GIF_LIBRARY)
    message(FATAL_ERROR "giflib not found: apt-get install libgif-dev")
  endif()
  target_include_directories(rotavex_platform PRIVATE ${ROTAVEX_GIF_INCLUDE_DIR})
  target_compile_definitions(rotavex_platform PUBLIC ROTAVEX_HAVE_GIF=1)
  target_link_libraries(rotavex_platform PUBLIC ${ROTAVEX_GIF_LIBRARY})

  if(ROTAVEX_WITH_SDL)
    find_package(SDL2 REQUIRED)
    add_library(rotavex_backend_sdl STATIC
      ${_rp}/backends/sdl_backend.cpp
      ${_rp}/backends/sdl_keymap.cpp)
    target_link_libraries(rotavex_backend_sdl PUBLIC rotavex_platform SDL2::SDL2
      PRIVATE rotavex_platform_private)
    target_compile_definitions(rotavex_backend_sdl PUBLIC ROTAVEX_HAVE_SDL=1)
    target_compile_options(rotavex_backend_sdl PRIVATE -Wall -Wextra)
  endif()
endif()
