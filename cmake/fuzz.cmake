# libFuzzer harnesses (tests/fuzz), with clang++ only:
#
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DROTAVEX_FUZZ=ON -DROTAVEX_BUILD_BENCH=OFF
#   cmake --build build-fuzz -j2 --target rotavex_graphics_fuzz rotavex_options_fuzz
#   ctest --test-dir build-fuzz -R '^fuzz\.' --output-on-failure
#
# The platform layer is compiled a second time for the fuzzers, with coverage instrumentation
# and AddressSanitizer and UndefinedBehaviorSanitizer. The ctest fuzz.graphics runs the graphics
# fuzzer for ROTAVEX_FUZZ_SECONDS from the seeds in tests/fuzz/corpus, fuzz.options the option
# and key-script parser's from tests/fuzz/options_corpus; inputs that add coverage are kept in
# the build tree (fuzz/graphics, fuzz/options), and an input that fails is written beside them.

option(ROTAVEX_FUZZ "Build the libFuzzer harnesses and their ctests (needs clang++)" OFF)
set(ROTAVEX_FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz.* ctest runs its fuzzer")

if(ROTAVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ROTAVEX_FUZZ needs clang++ for libFuzzer "
      "(configure with -DCMAKE_CXX_COMPILER=clang++; Debian: clang, libclang-rt-14-dev)")
  endif()
  set(_rotavex_fuzz_flags
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

  add_library(rotavex_fuzz_platform STATIC ${ROTAVEX_PLATFORM_SOURCES})
  # The font tables are generated for rotavex_platform; build that first so the rule runs once.
  add_dependencies(rotavex_fuzz_platform rotavex_platform)
  target_include_directories(rotavex_fuzz_platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(rotavex_fuzz_platform PUBLIC ROTAVEX_PLATFORM_PRIVATE)
  target_link_libraries(rotavex_fuzz_platform PUBLIC PNG::PNG)
  target_compile_options(rotavex_fuzz_platform PRIVATE -Wall -Wextra
    -fsanitize=fuzzer-no-link ${_rotavex_fuzz_flags})

  # The harness itself is not instrumented for coverage: its checks sweep whole screens, which
  # would cost more than the calls under test and guide the fuzzer by nothing of the layer's.
  add_executable(rotavex_graphics_fuzz tests/fuzz/graphics_fuzz.cpp)
  target_link_libraries(rotavex_graphics_fuzz PRIVATE rotavex_fuzz_platform)
  target_compile_options(rotavex_graphics_fuzz PRIVATE -Wall -Wextra ${_rotavex_fuzz_flags})
  target_link_options(rotavex_graphics_fuzz PRIVATE -fsanitize=fuzzer ${_rotavex_fuzz_flags})

  # The option and key-script parser: checks what it gives back, which is cheap, so the harness
  # is instrumented along with the parser.
  add_executable(rotavex_options_fuzz tests/fuzz/options_fuzz.cpp)
  target_link_libraries(rotavex_options_fuzz PRIVATE rotavex_fuzz_platform)
  target_compile_options(rotavex_options_fuzz PRIVATE -Wall -Wextra -fsanitize=fuzzer-no-link
    ${_rotavex_fuzz_flags})
  target_link_options(rotavex_options_fuzz PRIVATE -fsanitize=fuzzer ${_rotavex_fuzz_flags})

  enable_testing()
  set(_rotavex_fuzz_dir "${CMAKE_CURRENT_BINARY_DIR}/fuzz")
  file(MAKE_DIRECTORY "${_rotavex_fuzz_dir}/graphics")
  add_test(NAME fuzz.graphics
    COMMAND rotavex_graphics_fuzz
      -max_total_time=${ROTAVEX_FUZZ_SECONDS} -timeout=20 -rss_limit_mb=4096
      -print_final_stats=1 -artifact_prefix=${_rotavex_fuzz_dir}/graphics-
      ${_rotavex_fuzz_dir}/graphics ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus)
  file(MAKE_DIRECTORY "${_rotavex_fuzz_dir}/options")
  add_test(NAME fuzz.options
    COMMAND rotavex_options_fuzz
      -max_total_time=${ROTAVEX_FUZZ_SECONDS} -timeout=5 -max_len=4096 -rss_limit_mb=2048
      -print_final_stats=1 -artifact_prefix=${_rotavex_fuzz_dir}/options-
      ${_rotavex_fuzz_dir}/options ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/options_corpus)
  math(EXPR _rotavex_fuzz_timeout "${ROTAVEX_FUZZ_SECONDS} + 300")
  set_tests_properties(fuzz.graphics fuzz.options PROPERTIES TIMEOUT ${_rotavex_fuzz_timeout})
endif()
