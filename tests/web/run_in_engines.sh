#!/usr/bin/env bash
# Checks the web page in another browser engine: builds the page (scripts/build_web.sh) and the
# native program whose headless shots are the references, then walks the page there
# (run_in_engines.mjs).
#
#   tests/web/run_in_engines.sh firefox    Debian's firefox-esr, through puppeteer-core (BiDi)
#   tests/web/run_in_engines.sh webkit     WebKitGTK, through WebKitWebDriver, under Xvfb
#   CASES=walk,offline tests/web/run_in_engines.sh firefox   only those cases
#
# Screenshots go to build-web/check-ENGINE/page/. ./go test runs them as the tests web.firefox
# and web.webkit (BUILD_WEB_DIR in its build directory).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
ENGINE=${1:-}
OUT=${BUILD_WEB_DIR:-build-web}
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac
JOBS=${JOBS:-2}

source "$ROOT/scripts/apt_packages.sh"
source "$ROOT/tests/web/web_tools.sh"
case "$ENGINE" in
  firefox) install_missing firefox-esr nodejs npm ca-certificates ;;
  webkit) install_missing webkit2gtk-driver xvfb nodejs npm ca-certificates ;;
  chromium) install_missing chromium nodejs npm ca-certificates ;;
  *) echo "usage: tests/web/run_in_engines.sh firefox|webkit|chromium" >&2; exit 2 ;;
esac

build_page "$OUT" "$JOBS"
NATIVE=${NATIVE_ROTAVEX:-}
if [ -z "$NATIVE" ]; then
  cmake --build "$OUT/host/native" -j"$JOBS" --target rotavex >/dev/null
  NATIVE="$OUT/host/native/rotavex"
fi
install_npm_tools "$OUT"

NPM_DIR="$OUT/npm" node "$ROOT/tests/web/run_in_engines.mjs" "$ENGINE" "$OUT/web" "$NATIVE" "$OUT/check-$ENGINE"
