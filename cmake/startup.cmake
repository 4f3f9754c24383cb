# What starting the program costs: most of it, for --version, --help and a headless run, is the
# loader's, mapping the shared libraries and binding every symbol the program takes from them
# (all at start, under BIND_NOW). The C++ runtime is the largest of them, by far: relocating and
# binding it took three quarters of the instructions --version ran. It is linked into the
# program instead. The
# C library and the maths library stay shared, as every program on the system has them; the
# PNG and GIF libraries are loaded when a file of theirs is written (capture/file_libraries.h).
# Sections nothing calls are dropped.
# Left out of the sanitizer and fuzzing builds, whose runtimes expect the shared C++ library.

if(NOT ROTAVEX_SANITIZE AND NOT ROTAVEX_FUZZ)
  target_link_options(rotavex PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections -Wl,-O1)
endif()
