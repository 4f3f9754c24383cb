# Release: the version, GIF recording, the icon, installation and the Debian package.
#
# Included at the end of the top-level CMakeLists.txt, once the program and its libraries exist.

# --- Version: project(VERSION) is what --version prints ----------------------
target_compile_definitions(rotavex_core PRIVATE ROTAVEX_VERSION="${PROJECT_VERSION}")

# --- GIF recording (--record) through Debian's giflib (libgif-dev) -----------
find_path(ROTAVEX_GIF_INCLUDE_DIR gif_lib.h)
find_library(ROTAVEX_GIF_LIBRARY gif)
if(NOT ROTAVEX_GIF_INCLUDE_DIR OR NOT ROTAVEX_GIF_LIBRARY)
  message(FATAL_ERROR "giflib not found: apt-get install libgif-dev")
endif()
target_include_directories(rotavex_core PRIVATE ${ROTAVEX_GIF_INCLUDE_DIR})
target_compile_definitions(rotavex_core PUBLIC ROTAVEX_HAVE_GIF=1)
target_link_libraries(rotavex_core PUBLIC ${ROTAVEX_GIF_LIBRARY})
