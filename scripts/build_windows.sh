#!/usr/bin/env bash
# Builds rotavex.exe for 64-bit Windows with Debian's mingw-w64 into build-windows/, and the
# release zip beside it (scripts/make_windows_zip.sh).
#
#   scripts/build_windows.sh                      install what is missing, build
#   BUILD_WINDOWS_DIR=dir scripts/build_windows.sh   build somewhere else (default build-windows)
#   HOST_FONTGEN=... HOST_ICONGEN=... scripts/build_windows.sh
#                       take the font generator and the icon drawer given (the test suite passes
#                       its native build's) instead of building them
#
# The font generator and the icon drawer run during the build, so they are first built for this
# machine (in build-windows/host), as scripts/build_web.sh does for the page.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${BUILD_WINDOWS_DIR:-build-windows}
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac
JOBS=${JOBS:-2}

PACKAGES=(g++-mingw-w64-x86-64-posix libstb-dev build-essential cmake zlib1g-dev libpng-dev
          libgif-dev hershey-fonts-data console-setup-linux)
source "$ROOT/scripts/apt_packages.sh"
install_missing "${PACKAGES[@]}"

if [ -n "${HOST_FONTGEN:-}" ] && [ -n "${HOST_ICONGEN:-}" ]; then
  FONTGEN=$(readlink -f "$HOST_FONTGEN")
  ICONGEN=$(readlink -f "$HOST_ICONGEN")
else
  # 1. and 2. The font generator and the icon drawer, for this machine.
  source "$ROOT/scripts/host_tools.sh"
  build_host_tools
fi

# 3. The program.
cmake --preset windows -S "$ROOT" -B "$OUT" -DROTAVEX_FONTGEN_EXECUTABLE="$FONTGEN" \
  -DROTAVEX_ICONGEN_EXECUTABLE="$ICONGEN" >/dev/null
cmake --build "$OUT" -j"$JOBS"

# 4. The release zip.
"$ROOT/scripts/make_windows_zip.sh" "$OUT/rotavex.exe" "$OUT"
