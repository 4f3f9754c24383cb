# Writes the tests' header of the whole walk's key scripts, one per mode, from
# tests/golden/tour.keys as scripts/tour_traces.sh reads it, so the tests and the golden traces
# walk the same keys. Run by the build (CMakeLists.txt) as
#
#   cmake -DSOURCE_DIR=... -DOUTPUT=.../tour_keys.h "-DMODES=vga;ega;cga" -P cmake/tour_keys.cmake
set(_entries "")
foreach(_mode IN LISTS MODES)
  execute_process(
    COMMAND bash "${SOURCE_DIR}/scripts/tour_traces.sh" --keys "${_mode}"
    OUTPUT_VARIABLE _keys
    RESULT_VARIABLE _result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "scripts/tour_traces.sh --keys ${_mode} failed (${_result})")
  endif()
  string(REPLACE "\\" "\\\\" _keys "${_keys}")
  string(REPLACE "\"" "\\\"" _keys "${_keys}")
  string(APPEND _entries "    {\"${_mode}\", \"${_keys}\"},\n")
endforeach()

# Written beside and then renamed, so that a build never sees half a header.
file(WRITE "${OUTPUT}.part"
  "// Written by cmake/tour_keys.cmake from tests/golden/tour.keys.\n"
  "#pragma once\n\n"
  "// The key script of the whole walk in each mode.\n"
  "struct TourWalk {\n"
  "  const char* adapter;\n"
  "  const char* keys;\n"
  "};\n\n"
  "inline constexpr TourWalk kTourWalks[] = {\n"
  "${_entries}"
  "};\n")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
