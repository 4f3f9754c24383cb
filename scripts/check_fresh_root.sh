#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 system with apt-get, which must pull in
# its dependencies, and runs the installed program there.
#
#   sudo scripts/check_fresh_root.sh [DEB] [PRISTINE_ROOT]
#
# DEB defaults to the newest build/rotavex_*.deb (make it with `cpack -G DEB` in build/).
# PRISTINE_ROOT is a minimal Debian 12 made by debootstrap; it is made there when it does not
# exist yet (debootstrap --variant=minbase bookworm, a few minutes) and never changed: every
# check works on a copy of it. Needs root, debootstrap and the network for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls -t build/rotavex_*.deb 2>/dev/null | head -1)}
pristine=${2:-/var/tmp/rotavex-bookworm-root}
[ -f "$deb" ] || { echo "no package (run cpack -G DEB in build/)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root (chroot, debootstrap)" >&2; exit 1; }

if [ ! -x "$pristine/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || { echo "apt-get install debootstrap" >&2; exit 1; }
  debootstrap --variant=minbase bookworm "$pristine" http://deb.debian.org/debian
fi

root=$(mktemp -d /var/tmp/rotavex-check.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
cp -a "$pristine/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"; }

echo "--- apt-get install ./$name in a fresh Debian 12"
in_root apt-get update -q
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$name"
echo "--- installed:"
in_root dpkg -l rotavex | tail -1
in_root rotavex --version

echo "--- rotavex --headless --keys='{Enter}Q'"
set +e
in_root rotavex --headless --keys='{Enter}Q'
code=$?
set -e
echo "exit code $code"
[ $code -eq 0 ] || { echo "FAIL: the installed program exited $code" >&2; exit 1; }

echo "--- a recording from the installed program"
in_root rotavex --headless --keys='{Enter}E{Space}Q' --record=/tmp/walk.gif
[ "$(head -c 6 "$root/tmp/walk.gif")" = GIF89a ] || { echo "FAIL: no GIF recorded" >&2; exit 1; }
echo "walk.gif: $(stat -c %s "$root/tmp/walk.gif") bytes"

echo "--- rotavex without a display"
set +e
message=$(in_root rotavex 2>&1)
code=$?
set -e
echo "$message"
echo "exit code $code"
[ $code -eq 1 ] && grep -q -- --headless <<<"$message" ||
  { echo "FAIL: without a display the program should name --headless and exit 1" >&2; exit 1; }
echo "OK: $name installs with its dependencies on a fresh Debian 12 and runs"
