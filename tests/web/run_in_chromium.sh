#!/usr/bin/env bash
# Checks the web page in headless Chromium: builds the page (scripts/build_web.sh) and the native
# program whose headless shots are the references, checks the key mapping natively, then opens
# the page on a local server, types at it and compares the canvas (run_in_chromium.mjs).
#
#   tests/web/run_in_chromium.sh           everything
#   CASES=vga,ega tests/web/run_in_chromium.sh   only those page cases
#
# Screenshots of the page go to build-web/check/page/, the native references to
# build-web/check/ref/. ./go test runs it as the test web.chromium (BUILD_WEB_DIR in its build
# directory).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
OUT=${BUILD_WEB_DIR:-build-web}
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac
JOBS=${JOBS:-2}

source "$ROOT/scripts/apt_packages.sh"
source "$ROOT/tests/web/web_tools.sh"
install_missing chromium nodejs npm ca-certificates libpng-dev zlib1g-dev

# The page.
build_page "$OUT" "$JOBS"

# The native program for the references (no window needed): NATIVE_ROTAVEX when given (the test
# suite passes its own), else the one of the native build scripts/build_web.sh made for the icons.
NATIVE=${NATIVE_ROTAVEX:-}
if [ -z "$NATIVE" ]; then
  cmake --build "$OUT/host/native" -j"$JOBS" --target rotavex >/dev/null
  NATIVE="$OUT/host/native/rotavex"
fi

# The key mapping, natively.
c++ -std=c++20 -Wall -Wextra -DROTAVEX_PLATFORM_PRIVATE -I"$ROOT" "$ROOT/tests/web/keymap_check.cpp" \
  "$ROOT/platform/backends/web/wasm_keymap.cpp" -o "$OUT/keymap_check"
"$OUT/keymap_check"

# The browser driver (playwright-core, as tests/web/package-lock.json pins it).
install_npm_tools "$OUT"
NPM_DIR="$OUT/npm"

# The page as a rebuild leaves it, for the checks of versions: the program with one more custom
# section and the script with one more comment (the same program, other contents), put into a
# copy of the folder by the build's own step, which names them anew and writes the page and the
# service worker of that version.
REBUILT="$OUT/check-rebuilt"
rm -rf "$REBUILT"
mkdir -p "$REBUILT/program"
cp -r "$OUT/web" "$REBUILT/web"
{ cat "$OUT/program/rotavex.js"; echo '// rebuilt'; } >"$REBUILT/program/rotavex.js"
{ cat "$OUT/program/rotavex.wasm"; printf '\000\010\007rebuilt'; } >"$REBUILT/program/rotavex.wasm"
cmake -DSCRIPT="$REBUILT/program/rotavex.js" -DPROGRAM="$REBUILT/program/rotavex.wasm" \
  -DPLAYER_KEYS="$OUT/page/player_keys.js" -DWORKER="$ROOT/web/sw.js.in" -DWEB="$REBUILT/web" \
  -P "$ROOT/web/versioned_page.cmake"

PLAYWRIGHT_CORE_DIR="$NPM_DIR/node_modules/playwright-core" \
  node "$ROOT/tests/web/run_in_chromium.mjs" "$OUT/web" "$NATIVE" "$OUT/check" "$REBUILT/web"
