#!/usr/bin/env bash
# Builds the web page: build-web/web/index.html, rotavex.js and rotavex.wasm.
#
#   scripts/build_web.sh            install what is missing, build
#   BUILD_WEB_DIR=dir scripts/build_web.sh   build somewhere else (default build-web)
#
# Uses Debian's emscripten package. The font generator runs during the build, so it is first
# built for this machine (in build-web/host) and handed to the emscripten build.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${BUILD_WEB_DIR:-build-web}
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac
JOBS=${JOBS:-2}

PACKAGES=(emscripten build-essential cmake zlib1g-dev hershey-fonts-data console-setup-linux)

source "$ROOT/scripts/apt_packages.sh"
install_missing "${PACKAGES[@]}"

# Debian's emscripten takes its JavaScript helpers (acorn) from Debian's node modules, which a
# Node.js from elsewhere does not search by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# 1. The font generator, for this machine (as cmake/fonts.cmake builds it natively).
FONTGEN="$OUT/host/fontgen"
if [ ! -x "$FONTGEN" ] || [ "$ROOT/tools/fontgen/fontgen.cpp" -nt "$FONTGEN" ] ||
   [ "$ROOT/tools/fontgen/font_data.h" -nt "$FONTGEN" ]; then
  mkdir -p "$OUT/host"
  c++ -std=c++20 -O2 -I"$ROOT" "$ROOT/tools/fontgen/fontgen.cpp" -lz -o "$FONTGEN.new"
  mv "$FONTGEN.new" "$FONTGEN"
fi

# 2. The page.
# A build folder configured from another source folder (web/ before the page joined the
# top-level CMakeLists.txt) is configured afresh.
if [ -f "$OUT/CMakeCache.txt" ] &&
   ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT" "$OUT/CMakeCache.txt"; then
  rm -rf "$OUT/CMakeCache.txt" "$OUT/CMakeFiles"
fi
cmake --preset web -S "$ROOT" -B "$OUT" -DROTAVEX_FONTGEN_EXECUTABLE="$FONTGEN"
cmake --build "$OUT" -j"$JOBS"

ls -l "$OUT/web/index.html" "$OUT/web/rotavex.js" "$OUT/web/rotavex.wasm"
echo "The page is $OUT/web/ (any static web server); scripts/serve_web.sh builds and serves it."
