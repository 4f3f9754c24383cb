#!/usr/bin/env bash
# ./go run  : install what is missing, build, start ROTAVEX in a window (extra arguments go to it)
# ./go test : install what is missing, build, run every test: the suite, then the suite again
#             built with AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers
#             (ROTAVEX_QUICK=1 runs the first only; extra arguments go to its ctest)
# ./go build: install what is missing and build
set -euo pipefail
cd "$(dirname "$0")"

# What the program needs to build and run, then what its tests need besides.
PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libgif-dev
          hershey-fonts-data console-setup-linux)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick
               emscripten chromium nodejs npm ca-certificates
               dpkg-dev desktop-file-utils man-db groff-base file
               clang libclang-rt-14-dev llvm)
BUILD_DIR=${ROTAVEX_BUILD_DIR:-build}
JOBS=$(nproc)

source scripts/apt_packages.sh

# build [test]: the program alone, or with every test.
build() {
  local with_tests=OFF web=OFF
  [ "${1:-}" = test ] && { with_tests=ON; web=ON; }
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DROTAVEX_BUILD_TESTS=$with_tests -DROTAVEX_BUILD_BENCH=$with_tests -DROTAVEX_WEB_TEST=$web
  cmake --build "$BUILD_DIR" -j"$JOBS"
}

# The suite under the sanitizers (a leak at exit fails too), without the checks that test the
# release files or the web page rather than the program's code.
sanitized_tests() {
  local dir="$BUILD_DIR-asan"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTAVEX_SANITIZE=ON \
    -DROTAVEX_BUILD_BENCH=OFF -DROTAVEX_WEB_TEST=OFF
  cmake --build "$dir" -j"$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j2 --timeout 1800 -E '^(readme_pictures|e2e\.package_e2e)$'
}

# The libFuzzer harnesses, each for a bounded time (ROTAVEX_FUZZ_SECONDS, default 60).
fuzz_tests() {
  local dir="$BUILD_DIR-fuzz"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DROTAVEX_FUZZ=ON -DROTAVEX_BUILD_TESTS=OFF -DROTAVEX_BUILD_BENCH=OFF -DROTAVEX_WITH_SDL=OFF \
    -DROTAVEX_FUZZ_SECONDS="${ROTAVEX_FUZZ_SECONDS:-60}"
  cmake --build "$dir" -j"$JOBS"
  ctest --test-dir "$dir" --output-on-failure -R '^fuzz\.'
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)   install_missing "${PACKAGES[@]}"; build; exec "$BUILD_DIR/rotavex" "$@" ;;
  test)
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build test
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 --timeout 600 "$@"
    if [ -z "${ROTAVEX_QUICK:-}" ]; then
      sanitized_tests
      fuzz_tests
    fi ;;
  build) install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"; build test ;;
  *) echo "usage: ./go run|test|build" >&2; exit 2 ;;
esac
