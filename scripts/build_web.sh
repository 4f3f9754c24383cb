#!/usr/bin/env bash
# Builds the web page into build-web/web/: index.html, rotavex.js and rotavex.wasm, the manifest,
# the service worker and the icons, the one-file page rotavex.html, the book beside them (the
# HTML edition in book/ and rotavex.epub, written by the native program), and compressed copies
# (.gz, .br) of the text files.
#
#   scripts/build_web.sh            install what is missing, build
#   BUILD_WEB_DIR=dir scripts/build_web.sh   build somewhere else (default build-web)
#
# Then it writes the files' sizes into docs/web.md (scripts/web_sizes.sh).
#
# Uses Debian's emscripten package. The font generator and the icon drawer run during the build,
# so they are first built for this machine (in build-web/host) and handed to the emscripten
# build.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${BUILD_WEB_DIR:-build-web}
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac
JOBS=${JOBS:-2}

PACKAGES=(emscripten build-essential cmake zlib1g-dev libpng-dev libgif-dev brotli
          hershey-fonts-data console-setup-linux)

source "$ROOT/scripts/apt_packages.sh"
install_missing "${PACKAGES[@]}"

# Debian's emscripten takes its JavaScript helpers (acorn) from Debian's node modules, which a
# Node.js from elsewhere does not search by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# 1. and 2. The font generator and the icon drawer, for this machine.
source "$ROOT/scripts/host_tools.sh"
build_host_tools

# 3. The page.
# A build folder configured from another source folder (web/ before the page joined the
# top-level CMakeLists.txt) is configured afresh.
if [ -f "$OUT/CMakeCache.txt" ] &&
   ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$ROOT" "$OUT/CMakeCache.txt"; then
  rm -rf "$OUT/CMakeCache.txt" "$OUT/CMakeFiles"
fi
cmake --preset web -S "$ROOT" -B "$OUT" -DROTAVEX_FONTGEN_EXECUTABLE="$FONTGEN" \
  -DROTAVEX_ICONGEN_EXECUTABLE="$ICONGEN" -DROTAVEX_BOOK_EXECUTABLE="$HOST_ROTAVEX"
cmake --build "$OUT" -j"$JOBS"

# 4. The sizes in docs/web.md, from the files just built (those of the page as shipped, -O3).
if grep -qx 'ROTAVEX_WEB_OPT:STRING=-O3' "$OUT/CMakeCache.txt"; then
  "$ROOT/scripts/web_sizes.sh" "$OUT/web"
else
  echo "Sizes in docs/web.md left as they are: this build is not -O3 ($(grep '^ROTAVEX_WEB_OPT:' "$OUT/CMakeCache.txt"))"
fi

ls -l "$OUT"/web/index.html* "$OUT"/web/rotavex.* "$OUT/web/manifest.webmanifest" "$OUT/web/sw.js"
echo "The page is $OUT/web/ (any static web server); scripts/serve_web.sh builds and serves it."
echo "$OUT/web/rotavex.html is the page in one file, which opens from disk."
