# The web page: the essay and its platform library compiled with emscripten into rotavex.js and
# rotavex.wasm, with the page index.html beside them (in web/ under the build directory). The
# folder is all a static web server needs.
#
# Included by the top-level CMakeLists.txt when it is configured with emscripten's toolchain
# (the `web` preset, through scripts/build_web.sh). The font generator cannot be built by
# emscripten and run here, so it is built for this machine first and passed in as
# ROTAVEX_FONTGEN_EXECUTABLE. The targets are the native build's (platform/platform.cmake,
# cmake/essay.cmake); under emscripten the platform makes the page backend rotavex_backend_web
# instead of the SDL window.

if(NOT ROTAVEX_FONTGEN_EXECUTABLE)
  message(FATAL_ERROR "Set ROTAVEX_FONTGEN_EXECUTABLE to a fontgen built for this machine "
    "(scripts/build_web.sh does)")
endif()
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

include(cmake/fonts.cmake)
include(platform/platform.cmake)
include(cmake/essay.cmake)

# EndProgram unwinds with an exception, so every library of the page catches and throws them;
# Asyncify lets the blocking waits hand the browser its event loop.
foreach(_t rotavex_platform rotavex_backend_web rotavex_essay)
  target_compile_options(${_t} PRIVATE -fexceptions)
endforeach()

add_executable(rotavex shell/main.cpp)
target_link_libraries(rotavex PRIVATE rotavex_essay rotavex_backend_web)
target_compile_options(rotavex PRIVATE -Wall -Wextra -fexceptions)
target_link_options(rotavex PRIVATE
  -fexceptions
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web)
set_target_properties(rotavex PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web")

# The page loads the program's script by name.
set(ROTAVEX_PAGE_SCRIPT "<script async src=\"rotavex.js\"></script>")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/web/index.html.in" "${CMAKE_BINARY_DIR}/web/index.html" @ONLY)
