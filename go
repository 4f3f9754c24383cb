#!/usr/bin/env bash
# ./go run  : install what is missing, build, start ROTAVEX in a window (extra arguments go to it)
# ./go test : install what is missing, build, run every test
# ./go build: install what is missing and build
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtest-dev
          libbenchmark-dev hershey-fonts-data console-setup-linux
          xvfb xdotool x11-apps imagemagick
          libgif-dev dpkg-dev desktop-file-utils man-db groff-base file)
BUILD_DIR=${ROTAVEX_BUILD_DIR:-build}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)   install_missing; build; exec "$BUILD_DIR/rotavex" "$@" ;;
  test)  install_missing; build; ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 --timeout 600 "$@" ;;
  build) install_missing; build ;;
  *) echo "usage: ./go run|test|build" >&2; exit 2 ;;
esac
