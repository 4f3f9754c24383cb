#!/usr/bin/env bash
# The Debian package end to end: cpack builds it from the build directory, it is unpacked into
# a scratch root with dpkg -x, and the program installed there runs headless; the desktop
# entry, the icons, the manual page and the AppStream metainfo are where a desktop looks for
# them, and they are valid; the book (EPUB) is among the documents, as the program writes it;
# the description reads cleanly, the copyright file is machine-readable, the changelog is there,
# and lintian finds no error and no want of hardening (its other findings are printed).
#
#   tests/e2e/package_e2e.sh BUILD_DIR/rotavex
#
# Outside CI a machine without cpack's helpers (dpkg-deb, dpkg-shlibdeps from dpkg-dev),
# desktop-file-validate or man skips the test (exit 0).
set -euo pipefail

ROTAVEX=$(readlink -f "$1")
BUILD=$(dirname "$ROTAVEX")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "FAIL: $*" >&2; exit 1; }

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate man groff file objcopy lintian; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = "true" ]; then fail "${missing[*]} not installed"; fi
  echo "SKIP: ${missing[*]} not installed (apt-get install cmake dpkg-dev desktop-file-utils man-db file lintian)"
  exit 0
fi
[ -f "$BUILD/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $BUILD"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- build the package ----------------------------------------------------------------------
(cd "$work" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/pkg/rotavex_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no rotavex_*.deb"
deb=${debs[0]}
version=$("$ROTAVEX" --version)
# Its first line is the version; the copyright and the terms follow.
[[ "${version%%$'\n'*}" =~ ^rotavex\ ([0-9]+\.[0-9]+\.[0-9]+)$ ]] || fail "--version printed '$version'"
number=${BASH_REMATCH[1]}
[ "$(basename "$deb")" = "rotavex_${number}_$(dpkg --print-architecture).deb" ] ||
  fail "package named $(basename "$deb")"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- its control data -----------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rotavex ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$number" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
description=$(field Description)
grep -q '^ *;' <<<"$description" && fail "a description line starts with ';': $description"
awk 'length($0) > 80 { exit 1 }' <<<"$description" || fail "a description line is longer than 80"
depends=$(field Depends)
echo "Depends: $depends"
# The libraries the program is linked with or loads, as Debian 12 packages them (the C++ runtime
# is linked into it).
for lib in libc6 libsdl2-2.0-0 libpng16-16 libgif7; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib"
done
# Those it loads when it needs them, and the C++ runtime linked into it, are not loaded at start.
needed=$(objdump -p "$ROTAVEX" | awk '$1 == "NEEDED" { print $2 }')
for lib in libstdc++ libgcc_s libpng libgif libz libSDL2; do
  if grep -q "^$lib" <<<"$needed"; then fail "the program loads $lib at start: $(tr '\n' ' ' <<<"$needed")"; fi
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for lib in $needed; do
  owner=$(dpkg -S "*/$multiarch/$lib" 2>/dev/null | head -1 | cut -d: -f1)
  [ -n "$owner" ] || continue
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "the program needs $lib from $owner, which Depends does not name"
done

# --- install into a scratch root and look -----------------------------------------------------
root="$work/root"
dpkg -x "$deb" "$root"
expect_file() { [ -f "$root/$1" ] || fail "the package has no /$1"; }
expect_file usr/games/rotavex
[ -x "$root/usr/games/rotavex" ] || fail "/usr/games/rotavex is not executable"
expect_file usr/share/applications/rotavex.desktop
expect_file usr/share/man/man6/rotavex.6.gz
for size in 48 64 128 256; do
  icon="usr/share/icons/hicolor/${size}x${size}/apps/rotavex.png"
  expect_file "$icon"
  file -b "$root/$icon" | grep -q "PNG image data, $size x $size" ||
    fail "/$icon is $(file -b "$root/$icon")"
done
unexpected=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' |
             grep -Ev '^\./usr/(games/rotavex|share/applications/rotavex\.desktop|share/man/man6/rotavex\.6\.gz|share/icons/hicolor/[0-9]+x[0-9]+/apps/rotavex\.png|share/doc/rotavex/(copyright|changelog\.gz|rotavex\.epub)|share/metainfo/org\.example\.rotavex\.metainfo\.xml)$' || true)
[ -z "$unexpected" ] || fail "the package holds more: $unexpected"

# The installed program, headless.
set +e
out=$("$root/usr/games/rotavex" --headless --keys='{Enter}Q' 2>&1)
code=$?
set -e
[ $code -eq 0 ] || fail "installed rotavex --headless --keys='{Enter}Q' exited $code: $out"
[ "$("$root/usr/games/rotavex" --version)" = "$version" ] || fail "installed --version differs"
objcopy -O binary --only-section=.text "$root/usr/games/rotavex" "$work/installed.text"
objcopy -O binary --only-section=.text "$ROTAVEX" "$work/built.text"
cmp -s "$work/installed.text" "$work/built.text" || fail "the installed program is not the one built"

# The desktop entry.
desktop="$root/usr/share/applications/rotavex.desktop"
desktop-file-validate "$desktop" | grep -v ': hint: ' && fail "desktop-file-validate complains" || true
grep -qx 'Exec=rotavex' "$desktop" || fail "desktop entry does not start rotavex"
grep -qx 'Icon=rotavex' "$desktop" || fail "desktop entry does not name the icon"
grep -q '^Categories=.*Game;' "$desktop" && grep -q '^Categories=.*Education;' "$desktop" ||
  fail "desktop entry is not in Game and Education"

# The manual page: renders without a warning, names every option --help lists, every exit
# code and the version.
page="$root/usr/share/man/man6/rotavex.6.gz"
warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
text=$(MANWIDTH=100 man -l "$page" 2>/dev/null | col -b)
for option in $("$ROTAVEX" --help | grep -oE '^  --[a-z]+' ); do
  grep -q -- "$option" <<<"$text" || fail "the manual page does not describe $option"
done
for code in 0 1 2 130 143 203; do
  grep -qE "^ +$code +[A-Z]" <<<"$text" || fail "the manual page does not list exit code $code"
done
grep -q "$version" <<<"$text" || fail "the manual page does not say $version"
cmp -s <(zcat "$page") "$SOURCE/docs/rotavex.6" || fail "the installed manual page is not docs/rotavex.6"

# The copyright file (machine-readable) and the changelog, as Debian policy asks.
copyright="$root/usr/share/doc/rotavex/copyright"
[ -f "$copyright" ] || fail "the package has no /usr/share/doc/rotavex/copyright"
head -1 "$copyright" | grep -q '^Format: .*copyright-format/1\.0/$' || fail "the copyright file is not machine-readable"
grep -q '^Files: \*$' "$copyright" && grep -q '^Copyright: .*ROTAVEX developers' "$copyright" ||
  fail "the copyright file names no holder for every file"
zcat "$root/usr/share/doc/rotavex/changelog.gz" | head -1 | grep -q "^rotavex ($number) " ||
  fail "changelog.gz does not start with version $number"

# The book, as the installed program writes it, and the metainfo, as software centres read it.
book="$root/usr/share/doc/rotavex/rotavex.epub"
[ -f "$book" ] || fail "the package has no /usr/share/doc/rotavex/rotavex.epub"
"$root/usr/games/rotavex" --book="$work/fresh.epub" || fail "installed rotavex --book failed"
cmp -s "$book" "$work/fresh.epub" || fail "the packaged book is not the one the program writes"
metainfo="$root/usr/share/metainfo/org.example.rotavex.metainfo.xml"
[ -f "$metainfo" ] || fail "the package has no /usr/share/metainfo/org.example.rotavex.metainfo.xml"
grep -q '<launchable type="desktop-id">rotavex.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch rotavex.desktop"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt" >&2; fail "appstreamcli finds the metainfo invalid"; }
fi

# lintian, its informational tags too: no errors, the program hardened and stripped as Debian's
# packages are; the rest is printed.
lintian -I --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
{ grep -v 'running with root privileges' "$work/lintian.txt" || true; } | sed 's/^/lintian: /'
if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi
if grep -Eq 'hardening-|binary-has-unneeded-section' "$work/lintian.txt"; then
  fail "lintian finds the program not hardened or not stripped"
fi

echo "OK: $(basename "$deb") installs and runs; desktop entry, icons, manual page, metainfo, book, copyright and changelog in place; lintian finds no error"
