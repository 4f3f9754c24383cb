# Link-time optimisation in optimised builds: the machine's small services (the current
# machine, the screen's settings, the pacer's charge) are called from every drawing operation
# across the platform's files, and inlined across them the whole tour takes about a quarter
# less time. Left out of debug builds and of the sanitizer and fuzzing builds, whose
# instrumentation it would only slow down.
if(NOT ROTAVEX_SANITIZE AND NOT ROTAVEX_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT _rotavex_lto OUTPUT _rotavex_lto_why LANGUAGES CXX)
  if(_rotavex_lto)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "Link-time optimisation left out: ${_rotavex_lto_why}")
  endif()
endif()
