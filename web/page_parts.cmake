# The page's parts, put together into one HTML file: the markup (web/page/index.html.in), its
# style (web/page/style.css) inside its <style>, and its script inside one function, the
# player's keys first (written by tools/pagekeys from their table), then the parts below in
# their order. Each part may use the page's @ROTAVEX_PAGE_...@ values.
#
# Included by web/page.cmake (for the list of parts its steps depend on) and by the scripts
# that write the pages, versioned_page.cmake and single_file.cmake, which call
#
#   rotavex_write_page(PLAYER_KEYS_JS OUT)
#
# with ROTAVEX_PAGE_SINGLE, ROTAVEX_PAGE_HEAD and ROTAVEX_PAGE_SCRIPT set. OUT is written only
# when it changes.
set(ROTAVEX_PAGE_PARTS_DIR "${CMAKE_CURRENT_LIST_DIR}/page")
set(ROTAVEX_PAGE_CODE_PARTS page.js options.js picture.js words.js keys.js strip.js end.js places.js links.js
    contents.js program.js)
# The start of the served page's loading, which versioned_page.cmake puts into index.html's head.
set(ROTAVEX_PAGE_HEAD_PART load.js)
set(ROTAVEX_PAGE_PARTS index.html.in style.css ${ROTAVEX_PAGE_HEAD_PART} ${ROTAVEX_PAGE_CODE_PARTS})
list(TRANSFORM ROTAVEX_PAGE_PARTS PREPEND "${ROTAVEX_PAGE_PARTS_DIR}/")

# The page as sent leaves out what only its reader needs: the lines of the script that are
# comments alone, the style's comments, and every line's indentation (a fifth of the page
# compressed). Comments that end a line of code stay: taking them out would need the script
# parsed. Each function rewrites the text in the variable named `var`.
function(rotavex_page_layout_dropped var)
  string(REGEX REPLACE "\n[ ]+" "\n" _text "\n${${var}}")
  string(REGEX REPLACE "\n\n+" "\n" _text "${_text}")
  string(REGEX REPLACE "^\n" "" _text "${_text}")
  set(${var} "${_text}" PARENT_SCOPE)
endfunction()
function(rotavex_page_code_sent var)
  string(REGEX REPLACE "\n[ ]*//[^\n]*" "" _code "\n${${var}}")
  rotavex_page_layout_dropped(_code)
  set(${var} "${_code}" PARENT_SCOPE)
endfunction()
function(rotavex_page_style_sent var)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" _style "${${var}}")
  rotavex_page_layout_dropped(_style)
  set(${var} "${_style}" PARENT_SCOPE)
endfunction()

function(rotavex_write_page player_keys out)
  file(READ "${ROTAVEX_PAGE_PARTS_DIR}/style.css" ROTAVEX_PAGE_STYLE)
  rotavex_page_style_sent(ROTAVEX_PAGE_STYLE)
  file(READ "${player_keys}" ROTAVEX_PAGE_CODE)
  foreach(_part ${ROTAVEX_PAGE_CODE_PARTS})
    file(READ "${ROTAVEX_PAGE_PARTS_DIR}/${_part}" _code)
    string(CONFIGURE "${_code}" _code @ONLY)
    string(APPEND ROTAVEX_PAGE_CODE "\n${_code}")
  endforeach()
  rotavex_page_code_sent(ROTAVEX_PAGE_CODE)
  # An inline script ends at the first "</script" in it, whatever the JavaScript means there.
  string(FIND "${ROTAVEX_PAGE_CODE}" "</script" _end)
  if(NOT _end EQUAL -1)
    message(FATAL_ERROR "the page's script holds \"</script\" and cannot be put into the page")
  endif()
  configure_file("${ROTAVEX_PAGE_PARTS_DIR}/index.html.in" "${out}" @ONLY)
endfunction()
