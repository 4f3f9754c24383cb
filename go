#!/usr/bin/env bash
# ./go run  : install what is missing, build, start ROTAVEX in a window (extra arguments go to it)
# ./go test : install what is missing, build, run every test: the suite, then the suite again
#             built with AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzing (the
#             key fuzzing's full loops in that build, and the fuzzers)
#             (ROTAVEX_QUICK=1 runs the first only; extra arguments go to its ctest)
# ./go build: install what the program needs and build it (./go test installs the test tools)
set -euo pipefail
cd "$(dirname "$0")"

# What the program needs to build and run, then what its tests need besides.
PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libgif-dev
          hershey-fonts-data console-setup-linux)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils x11-xkb-utils imagemagick
               emscripten chromium firefox-esr webkit2gtk-driver nodejs npm ca-certificates
               dpkg-dev desktop-file-utils man-db groff-base file lintian
               clang libclang-rt-14-dev llvm
               g++-mingw-w64-x86-64-posix wine64 libstb-dev
               epubcheck appstream poppler-utils)
BUILD_DIR=${ROTAVEX_BUILD_DIR:-build}
JOBS=$(nproc)

source scripts/apt_packages.sh

# The configurations are the presets of CMakePresets.json; ROTAVEX_BUILD_DIR moves the first.
# configure PRESET DIR [CMAKE ARGS...], then build it.
configure_and_build() {
  local preset=$1 dir=$2
  shift 2
  cmake --preset "$preset" -B "$dir" "$@"
  cmake --build "$dir" -j"$JOBS"
}

# The suite under the sanitizers (a leak at exit fails too), without the checks that test the
# release files or the web page rather than the program's code.
sanitized_tests() {
  local dir="$BUILD_DIR-asan"
  configure_and_build asan "$dir"
  ctest --test-dir "$dir" --output-on-failure -j2 --timeout 1800 -LE '^fuzz$' \
    -E '^(readme_pictures|e2e\.package_e2e)$'
}

# The fuzzing: the key fuzzing's loops in full under the sanitizers (the ctests labelled fuzz
# in build-asan/; the suites run a sample of them), then the libFuzzer harnesses, each for a
# bounded time (ROTAVEX_FUZZ_SECONDS, default 60).
fuzz_tests() {
  ctest --test-dir "$BUILD_DIR-asan" --output-on-failure -j2 --timeout 1800 -L '^fuzz$'
  local dir="$BUILD_DIR-fuzz"
  configure_and_build fuzz "$dir" -DROTAVEX_FUZZ_SECONDS="${ROTAVEX_FUZZ_SECONDS:-60}"
  ctest --test-dir "$dir" --output-on-failure -R '^fuzz\.'
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    install_missing "${PACKAGES[@]}"
    configure_and_build program "$BUILD_DIR"
    exec "$BUILD_DIR/rotavex" "$@" ;;
  test)
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    # The web page's and the Windows build's tools were just installed: their checks must run,
    # never be left out.
    configure_and_build default "$BUILD_DIR" -DROTAVEX_WEB_TEST=ON -DROTAVEX_WINE_TEST=ON
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 --timeout 600 -LE '^fuzz$' "$@"
    if [ -z "${ROTAVEX_QUICK:-}" ]; then
      sanitized_tests
      fuzz_tests
    fi ;;
  build) install_missing "${PACKAGES[@]}"; configure_and_build program "$BUILD_DIR" ;;
  *) echo "usage: ./go run|test|build" >&2; exit 2 ;;
esac
