# Writes the served page's files that change from build to build, so that a browser can never
# pair files of two builds:
#
# - the script and the program under names made of their contents' hash,
#   rotavex-<16 hex digits>.js and rotavex-<16 hex digits>.wasm (with their .gz and .br copies);
#   a name never changes meaning, so servers let browsers keep them for a year;
# - index.html, which names those two (the page's parts, web/page_parts.cmake);
# - sw.js (web/sw.js.in), with the version of the whole set: a hash of index.html, the manifest,
#   the icons and the two names. Any change to any of them makes a new sw.js, which the browser
#   installs as a new version.
#
# index.html and sw.js get their .gz and .br copies too. The script and program of earlier
# builds (and their copies) are deleted from the folder.
#
#   cmake -DSCRIPT=rotavex.js -DPROGRAM=rotavex.wasm -DPLAYER_KEYS=player_keys.js -DWORKER=sw.js.in
#         -DWEB=dir [-DGZIP=gzip] [-DBROTLI=brotli] -P versioned_page.cmake
#
# WEB already holds manifest.webmanifest and icons/NxN/rotavex.png. web/page.cmake runs this
# after each link; tests/web makes a second build's folder with it.
cmake_minimum_required(VERSION 3.21)   # file(COPY_FILE)
include("${CMAKE_CURRENT_LIST_DIR}/page_parts.cmake")
foreach(_v SCRIPT PROGRAM PLAYER_KEYS WORKER WEB)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "versioned_page.cmake needs -D${_v}=...")
  endif()
endforeach()
if(NOT GZIP)
  find_program(GZIP gzip REQUIRED)
endif()
if(NOT DEFINED BROTLI)
  find_program(BROTLI brotli)
endif()

# The .gz and .br copies of a file.
function(compress file)
  write_whole("${GZIP};-9;-n;-c;${file}" "${file}.gz")
  if(BROTLI)
    write_whole("${BROTLI};-q;11;-c;${file}" "${file}.br")
  endif()
endfunction()

# A file written whole or not at all: into a name beside it, then renamed.
function(write_whole command out)
  execute_process(COMMAND ${command} RESULT_VARIABLE _rc OUTPUT_FILE "${out}.part")
  if(NOT _rc EQUAL 0)
    file(REMOVE "${out}.part")
    message(FATAL_ERROR "cannot write ${out}: ${command} failed (${_rc})")
  endif()
  file(RENAME "${out}.part" "${out}")
endfunction()

# The script and the program, named by their contents.
set(_versioned "")
foreach(_in "${SCRIPT}" "${PROGRAM}")
  file(SHA256 "${_in}" _hash)
  string(SUBSTRING "${_hash}" 0 16 _hash)
  get_filename_component(_ext "${_in}" LAST_EXT)
  set(_name "rotavex-${_hash}${_ext}")
  list(APPEND _versioned "${_name}")
  set(_out "${WEB}/${_name}")
  # Same name, same contents: a file already there is this one (it was written whole).
  if(NOT EXISTS "${_out}" OR NOT EXISTS "${_out}.gz" OR (BROTLI AND NOT EXISTS "${_out}.br"))
    file(COPY_FILE "${_in}" "${_out}.part")
    file(RENAME "${_out}.part" "${_out}")
    compress("${_out}")
  endif()
endforeach()
list(GET _versioned 0 _script)
list(GET _versioned 1 _program)

# Those of other builds go, the unversioned names of earlier builds too.
file(GLOB _old "${WEB}/rotavex-*.js*" "${WEB}/rotavex-*.wasm*" "${WEB}/rotavex.js*"
     "${WEB}/rotavex.wasm*")
foreach(_f ${_old})
  get_filename_component(_n "${_f}" NAME)
  string(REGEX REPLACE "\\.(gz|br|part)$" "" _n "${_n}")
  if(NOT _n IN_LIST _versioned)
    file(REMOVE "${_f}")
  endif()
endforeach()

# index.html, naming them (configure_file writes a file only when it changes).
set(ROTAVEX_PAGE_SINGLE false)
# The head starts loading the two (web/page/load.js) before the rest of the page has arrived.
set(ROTAVEX_PAGE_SCRIPT_NAME "${_script}")
set(ROTAVEX_PAGE_PROGRAM_NAME "${_program}")
file(READ "${ROTAVEX_PAGE_PARTS_DIR}/${ROTAVEX_PAGE_HEAD_PART}" _load)
string(CONFIGURE "${_load}" _load @ONLY)
rotavex_page_code_sent(_load)
set(ROTAVEX_PAGE_HEAD "<script>\n'use strict';\n${_load}</script>
<link rel=\"manifest\" href=\"manifest.webmanifest\">
<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"icons/32x32/rotavex.png\">
<link rel=\"apple-touch-icon\" href=\"icons/180x180/rotavex.png\">")
# The page's own script starts them (web/page/program.js).
set(ROTAVEX_PAGE_SCRIPT "")
rotavex_write_page("${PLAYER_KEYS}" "${WEB}/index.html")

# The worker's set: the page, the manifest, the icons, the script and the program; its version
# is the hash of all of them.
file(GLOB _icons RELATIVE "${WEB}" "${WEB}/icons/*/rotavex.png")
list(SORT _icons COMPARE NATURAL)
set(_files index.html manifest.webmanifest ${_icons})
set(_sums "${_versioned}")
foreach(_f ${_files})
  file(SHA256 "${WEB}/${_f}" _hash)
  string(APPEND _sums " ${_f}=${_hash}")
endforeach()
string(SHA256 _version "${_sums}")
string(SUBSTRING "${_version}" 0 16 ROTAVEX_PAGE_VERSION)
list(JOIN _files "', '" ROTAVEX_PAGE_FILES)
set(ROTAVEX_PAGE_FILES "'${ROTAVEX_PAGE_FILES}'")
set(ROTAVEX_PAGE_VERSIONED "'${_script}', '${_program}'")
# Sent without the comments and indentation, as the page's own script is.
file(READ "${WORKER}" _worker)
string(CONFIGURE "${_worker}" _worker @ONLY)
rotavex_page_code_sent(_worker)
file(WRITE "${WEB}/sw.js" "${_worker}")
# Both are outputs of the build's step, so they are newer than what it read even when unchanged.
file(TOUCH "${WEB}/index.html" "${WEB}/sw.js")
compress("${WEB}/index.html")
compress("${WEB}/sw.js")
