# Release: the version, GIF recording, the icon, installation and the Debian package.
#
# Included at the end of the top-level CMakeLists.txt, once the program and its libraries exist.

# --- Version: project(VERSION) is what --version prints (platform/platform.cmake) ----
if(TARGET rotavex_tests)
  target_compile_definitions(rotavex_tests PRIVATE ROTAVEX_EXPECTED_VERSION="${PROJECT_VERSION}")
endif()

# --- The icon: drawn at build time by the essay's own sphere drawing ---------
set(ROTAVEX_ICON_SIZES 48 64 128 256)
add_executable(rotavex_icongen tools/icongen/icongen.cpp)
target_link_libraries(rotavex_icongen PRIVATE rotavex_essay)
set(_rotavex_icon_dir "${CMAKE_CURRENT_BINARY_DIR}/icons")
set(_rotavex_icons "")
set(_rotavex_icon_dirs "")
foreach(_size ${ROTAVEX_ICON_SIZES})
  list(APPEND _rotavex_icons "${_rotavex_icon_dir}/${_size}x${_size}/rotavex.png")
  list(APPEND _rotavex_icon_dirs "${_rotavex_icon_dir}/${_size}x${_size}")
endforeach()
add_custom_command(
  OUTPUT ${_rotavex_icons}
  COMMAND "${CMAKE_COMMAND}" -E make_directory ${_rotavex_icon_dirs}
  COMMAND rotavex_icongen "${_rotavex_icon_dir}"
  DEPENDS rotavex_icongen
  COMMENT "Drawing the icon"
  VERBATIM)
# The window's own icon (SDL_SetWindowIcon): the 48 x 48 drawing as a header of RGBA pixels,
# generated/window_icon.h, which the SDL backend includes.
if(TARGET rotavex_backend_sdl)
  set(_rotavex_window_icon "${CMAKE_CURRENT_BINARY_DIR}/generated/window_icon.h")
  add_custom_command(
    OUTPUT "${_rotavex_window_icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
    COMMAND rotavex_icongen --header "${_rotavex_window_icon}" 48
    DEPENDS rotavex_icongen
    COMMENT "Drawing the window's icon"
    VERBATIM)
  target_sources(rotavex_backend_sdl PRIVATE "${_rotavex_window_icon}")
  target_include_directories(rotavex_backend_sdl PRIVATE "${CMAKE_CURRENT_BINARY_DIR}")
endif()

# --- The manual page, compressed as Debian keeps them -------------------------
find_program(ROTAVEX_GZIP gzip REQUIRED)
set(_rotavex_man "${CMAKE_CURRENT_BINARY_DIR}/man/rotavex.6.gz")
add_custom_command(
  OUTPUT "${_rotavex_man}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/man"
  COMMAND sh -c "'${ROTAVEX_GZIP}' -9n -c '${CMAKE_CURRENT_SOURCE_DIR}/docs/rotavex.6' > '${_rotavex_man}'"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/docs/rotavex.6"
  COMMENT "Compressing the manual page"
  VERBATIM)

# --- The package's documents: the copyright (machine-readable) and the changelog -----
set(_rotavex_changelog "${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz")
add_custom_command(
  OUTPUT "${_rotavex_changelog}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/doc"
  COMMAND sh -c "'${ROTAVEX_GZIP}' -9n -c '${CMAKE_CURRENT_SOURCE_DIR}/dist/changelog' > '${_rotavex_changelog}'"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/dist/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)

# --- The book: the essay as an EPUB, made by the program's own walk (--book) ----------------
set(_rotavex_book "${CMAKE_CURRENT_BINARY_DIR}/book/rotavex.epub")
add_custom_command(
  OUTPUT "${_rotavex_book}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/book"
  COMMAND rotavex "--book=${_rotavex_book}"
  DEPENDS rotavex
  COMMENT "Writing the book"
  VERBATIM)

add_custom_target(rotavex_release_files ALL DEPENDS ${_rotavex_icons} "${_rotavex_man}"
  "${_rotavex_changelog}" "${_rotavex_book}")

# --- Installation (GNUInstallDirs) -------------------------------------------
# The program goes where Debian keeps games (section games, manual section 6): /usr/games.
include(GNUInstallDirs)
set(ROTAVEX_INSTALL_GAMESDIR games CACHE STRING "Where the program is installed, under the prefix")
install(TARGETS rotavex RUNTIME DESTINATION "${ROTAVEX_INSTALL_GAMESDIR}")
# The package's program is stripped as Debian's packaging strips it: cpack's strip keeps the
# compiler's notes (.comment, .note), which a package does not carry.
if(CMAKE_STRIP)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
    --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ROTAVEX_INSTALL_GAMESDIR}/rotavex\")")
endif()
install(FILES dist/rotavex.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(_size ${ROTAVEX_ICON_SIZES})
  install(FILES "${_rotavex_icon_dir}/${_size}x${_size}/rotavex.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
endforeach()
install(FILES "${_rotavex_man}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES dist/copyright "${_rotavex_changelog}" "${_rotavex_book}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/rotavex")
install(FILES dist/org.example.rotavex.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# --- The Debian package: cpack -G DEB in the build directory -----------------
set(CPACK_PACKAGE_NAME rotavex)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "ROTAVEX developers")
set(CPACK_PACKAGE_CONTACT "ROTAVEX developers <rotavex@localhost.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "keyboard-driven illustrated essay of spinning sphere clusters")
# One string: a list would be joined with ";", which would start every line after the first.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A full-screen illustrated essay from the PC era, drawn as a 640 x 480 VGA\n"
  "showed it: spinning clusters of spheres, a lattice of the vacuum, particle\n"
  "globes, photon shots and a letter menu, read with the keyboard. It also runs\n"
  "headless, to write shots, traces and animated GIF recordings of a walk\n"
  "through the essay, and writes the essay as a book: an EPUB (installed as\n"
  "/usr/share/doc/rotavex/rotavex.epub) or an HTML edition to read or print.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages (libc6, ...) as dpkg-shlibdeps (dpkg-dev) finds them in the program.
# libpng and giflib are loaded when a PNG or GIF file is written (capture/file_libraries.h) and
# SDL when the window opens (platform/backends/sdl/sdl_library.h), so shlibdeps sees none of
# them: their packages are named here, at the versions of the functions the program calls.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16 (>= 1.6.2), libgif7 (>= 5.1)")
if(TARGET rotavex_backend_sdl)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0 (>= 2.0.12)")
endif()
# Control files with the permissions dpkg expects (0644 and 0755).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# --- Tests of the release files -----------------------------------------------
if(TARGET rotavex_tests)
  add_test(NAME readme_pictures
    COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/make_pictures.sh" --check $<TARGET_FILE:rotavex>)
  # The book: the EPUB passes epubcheck (Debian's, a Java program) with no error or warning.
  find_program(ROTAVEX_JAVA java)
  find_file(ROTAVEX_EPUBCHECK_JAR epubcheck.jar PATHS /usr/share/java NO_DEFAULT_PATH)
  if(ROTAVEX_JAVA AND ROTAVEX_EPUBCHECK_JAR)
    add_test(NAME book.epubcheck
      COMMAND "${ROTAVEX_JAVA}" -jar "${ROTAVEX_EPUBCHECK_JAR}" "${_rotavex_book}")
    set_tests_properties(book.epubcheck PROPERTIES
      PASS_REGULAR_EXPRESSION "No errors or warnings detected" TIMEOUT 120)
  else()
    message(STATUS "Book check book.epubcheck left out: java or epubcheck not found "
      "(./go test installs them; apt-get install epubcheck)")
  endif()
  # The AppStream metainfo, as software centres read it (its addresses are not fetched).
  find_program(ROTAVEX_APPSTREAMCLI appstreamcli)
  if(ROTAVEX_APPSTREAMCLI)
    add_test(NAME dist.metainfo COMMAND "${ROTAVEX_APPSTREAMCLI}" validate --pedantic --no-net
      "${CMAKE_CURRENT_SOURCE_DIR}/dist/org.example.rotavex.metainfo.xml")
    set_tests_properties(dist.metainfo PROPERTIES FAIL_REGULAR_EXPRESSION "^[EWIP]: |\n[EWIP]: ")
  else()
    message(STATUS "Metainfo check dist.metainfo left out: appstreamcli not found "
      "(./go test installs it; apt-get install appstream)")
  endif()
  # The Windows program and its zip, under Wine.
  include(cmake/wine_tests.cmake)
endif()
