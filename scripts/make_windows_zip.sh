#!/usr/bin/env bash
# The Windows release: rotavex-VERSION-windows-x86_64.zip, holding one folder of that name with
# rotavex.exe, README.txt (dist/windows-readme.txt, then the project's README) and
# LICENCES.txt (dist/copyright, then the licences of what the static link put into the program,
# from their Debian packages: the mingw-w64 runtime and its threads library, GCC's runtime
# libraries, stb_image_write). Text files have Windows' line ends.
#
#   scripts/make_windows_zip.sh path/to/rotavex.exe OUTDIR
#
# The zip is written whole or not at all; its size is printed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe=${1:?usage: make_windows_zip.sh path/to/rotavex.exe OUTDIR}
out=${2:?usage: make_windows_zip.sh path/to/rotavex.exe OUTDIR}
[ -s "$exe" ] || { echo "make_windows_zip.sh: no program at $exe" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

version=$(sed -n 's/^project(rotavex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "make_windows_zip.sh: no version in CMakeLists.txt" >&2; exit 1; }
name=rotavex-$version-windows-x86_64

stage=$(mktemp -d "$out/.zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
crlf() { sed 's/\r$//; s/$/\r/'; }

cp "$exe" "$stage/$name/rotavex.exe"
cat "$root/dist/windows-readme.txt" "$root/README.md" | crlf >"$stage/$name/README.txt"

notices=(
  "mingw-w64-x86-64-dev:the mingw-w64 runtime and its POSIX threads library (winpthreads)"
  "gcc-mingw-w64-base:GCC's runtime libraries (libgcc, libstdc++), under the GCC Runtime Library Exception"
  "libstb-dev:stb_image_write, whose compressor writes the PNG files"
)
{
  cat "$root/dist/copyright"
  for entry in "${notices[@]}"; do
    package=${entry%%:*}
    file=/usr/share/doc/$package/copyright
    [ -s "$file" ] || { echo "make_windows_zip.sh: $file missing (apt-get install $package)" >&2; exit 1; }
    printf '\n\n==== Built into rotavex.exe: %s\n==== (the Debian package %s says:)\n\n' "${entry#*:}" "$package"
    cat "$file"
  done
} | crlf >"$stage/$name/LICENCES.txt"

# Every entry gets one fixed date rather than the moment it was built.
(cd "$stage" && cmake -E tar cf "$name.zip" --format=zip --mtime="2000-01-01 00:00:00 UTC" "$name")
mv "$stage/$name.zip" "$out/$name.zip"
echo "$out/$name.zip: $(stat -c %s "$out/$name.zip") bytes (rotavex.exe $(stat -c %s "$exe") bytes)"
