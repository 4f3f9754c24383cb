# Debian's hardening of compiled programs, as dpkg-buildflags gives it for a package: fortified
# C library calls (_FORTIFY_SOURCE=2, which needs the optimiser), a stack protector for every
# function with arrays or addresses taken, and the program's relocations read-only and bound at
# start (RELRO, BIND_NOW). Left out of the sanitizer and fuzzing builds, whose instrumentation
# does the checking there, and of builds without optimisation.

if(NOT ROTAVEX_SANITIZE AND NOT ROTAVEX_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
