# Sanitizer build: AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer.
#
#   cmake -S . -B build-asan -DROTAVEX_SANITIZE=ON -DROTAVEX_BUILD_BENCH=OFF
#
# Every target defined after this file is included (the core library, the window backend, the
# program, the tests and the font generator) is compiled and linked with the sanitizers. An
# undefined-behaviour report ends the process like an address error does, so ctest sees it as a
# failure; leaks are reported (and fail the process) at exit. Works with g++ and clang++.

option(ROTAVEX_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ROTAVEX_SANITIZE)
  set(ROTAVEX_SANITIZE_FLAGS
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ROTAVEX_SANITIZE_FLAGS})
  add_link_options(${ROTAVEX_SANITIZE_FLAGS})

  # The window tests (e2e.*) load the system's display libraries, some of which keep memory
  # until exit; tests/lsan.supp names those libraries only. Mesa's GL driver is unloaded before
  # the leak check runs, so what it keeps is reported without a library name and cannot be
  # suppressed by name without hiding our own leaks too: under the sanitizers the window tests
  # draw through SDL's software renderer and X11 framebuffer, which load no GL driver. Tests are
  # added later in this directory, so the properties are set once the directory has been read.
  function(_rotavex_sanitize_window_tests)
    get_property(_tests DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY TESTS)
    foreach(_t IN LISTS _tests)
      if(_t MATCHES "^e2e\\.")
        set_property(TEST "${_t}" APPEND PROPERTY ENVIRONMENT
          "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
          "SDL_RENDER_DRIVER=software" "SDL_FRAMEBUFFER_ACCELERATION=0")
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _rotavex_sanitize_window_tests)
endif()
