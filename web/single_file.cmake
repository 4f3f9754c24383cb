# Writes the one-file page: the page's parts (web/page_parts.cmake) with the program's script
# (built with -sSINGLE_FILE, so the WebAssembly is inside it) in the page and the tab's icon as
# a data address, so that the file needs nothing beside it.
#
#   cmake -DPLAYER_KEYS=player_keys.js -DSCRIPT=rotavex_single.js -DICON=32x32.png
#         -DOUT=rotavex.html -P single_file.cmake
include("${CMAKE_CURRENT_LIST_DIR}/page_parts.cmake")
foreach(_v PLAYER_KEYS SCRIPT ICON OUT)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "single_file.cmake needs -D${_v}=...")
  endif()
endforeach()

file(READ "${SCRIPT}" _js)
# The script ends at the first "</script" in it, whatever the JavaScript means there.
string(FIND "${_js}" "</script" _end)
if(NOT _end EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds \"</script\" and cannot be put into a page as it is")
endif()

execute_process(COMMAND base64 -w 0 "${ICON}" OUTPUT_VARIABLE _icon RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cannot read ${ICON}")
endif()

set(ROTAVEX_PAGE_SINGLE true)
set(ROTAVEX_PAGE_HEAD "<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"data:image/png;base64,${_icon}\">")
set(ROTAVEX_PAGE_SCRIPT "<script>\n${_js}\n</script>\n<script>rotavexStart(null, null);</script>")
rotavex_write_page("${PLAYER_KEYS}" "${OUT}")
