# Link-time optimisation in optimised builds: calls between the platform's files (the machine's
# services, the pacer's charge at every operation) are inlined across them. The drawing's own
# hot paths sit within graph.cpp, so the whole tour gains a little (about 2% of its
# instructions). Left out of debug builds and of the sanitizer and fuzzing builds, whose
# instrumentation it would only slow down; -DROTAVEX_LTO=OFF leaves it out anywhere.
option(ROTAVEX_LTO "Link-time optimisation in optimised builds" ON)
if(ROTAVEX_LTO AND NOT ROTAVEX_SANITIZE AND NOT ROTAVEX_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT _rotavex_lto OUTPUT _rotavex_lto_why LANGUAGES CXX)
  if(_rotavex_lto)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "Link-time optimisation left out: ${_rotavex_lto_why}")
  endif()
endif()
