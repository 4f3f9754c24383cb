# Shared by the cross builds (scripts/build_web.sh, scripts/build_windows.sh): the two tools that
# run during the build, built for this machine. Source it, with ROOT (the source folder), OUT
# (the build folder; the tools go under OUT/host) and JOBS set, then call build_host_tools: it
# sets FONTGEN and ICONGEN to the tools' paths, and HOST_ROTAVEX to the native program (which
# writes the page's book).
#
# The font generator is built on its own (as cmake/fonts.cmake builds it natively), again only
# when its sources are newer. The icon drawer draws with the essay's own code, so it is the
# native build's rotavex_icongen, from a native build without the window in OUT/host/native
# (which also gives tests/web its native program).
build_host_tools() {
  FONTGEN="$OUT/host/fontgen"
  if [ ! -x "$FONTGEN" ] || [ "$ROOT/tools/fontgen/fontgen.cpp" -nt "$FONTGEN" ] ||
     [ "$ROOT/platform/machine/font_data.h" -nt "$FONTGEN" ]; then
    mkdir -p "$OUT/host"
    c++ -std=c++20 -O2 -DROTAVEX_PLATFORM_PRIVATE -I"$ROOT" "$ROOT/tools/fontgen/fontgen.cpp" -lz -o "$FONTGEN.new"
    mv "$FONTGEN.new" "$FONTGEN"
  fi
  local native="$OUT/host/native"
  cmake -S "$ROOT" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTAVEX_WITH_SDL=OFF \
    -DROTAVEX_BUILD_TESTS=OFF -DROTAVEX_BUILD_BENCH=OFF -DROTAVEX_WEB_TEST=OFF >/dev/null
  cmake --build "$native" -j"$JOBS" --target rotavex_icongen rotavex >/dev/null
  ICONGEN="$native/rotavex_icongen"
  HOST_ROTAVEX="$native/rotavex"
}
