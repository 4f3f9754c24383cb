# The essay: what its parts share (essay/), start-up and menu (shell/), the spheres and spinners (spinner/), the sections
# (sections/). It sees the platform only through platform/platform.h: a private platform header
# stops its build.
#
# Included by the top-level CMakeLists.txt (native and, under emscripten, the page), after
# platform.cmake.

get_filename_component(_re "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
add_library(rotavex_essay STATIC
  ${_re}/essay/essay.cpp
  ${_re}/shell/menu.cpp
  ${_re}/shell/startup.cpp
  ${_re}/shell/title.cpp
  ${_re}/spinner/frames.cpp
  ${_re}/spinner/spinner.cpp
  ${_re}/sections/a/globes.cpp
  ${_re}/sections/a/section_a.cpp
  ${_re}/sections/a/wall.cpp
  ${_re}/sections/section_b.cpp
  ${_re}/sections/section_c.cpp
  ${_re}/sections/section_d.cpp
  ${_re}/sections/section_e.cpp)
target_link_libraries(rotavex_essay PUBLIC rotavex_platform)
target_compile_options(rotavex_essay PRIVATE -Wall -Wextra)
