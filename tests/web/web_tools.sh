# Sourced by the page's checks (tests/web/run_*.sh): builds the page and installs the checks'
# npm packages into the build folder, each once at a time (another check may be doing the same
# in the same folder: they wait for each other).
#
#   build_page OUT JOBS     scripts/build_web.sh into OUT (log: OUT/build.log)
#   install_npm_tools OUT   tests/web/package.json's packages, as its lock pins them, into
#                           OUT/npm/node_modules (nothing when they are there already)

WEB_TOOLS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

build_page() {
  local out=$1 jobs=$2
  mkdir -p "$out"
  (
    flock 9
    BUILD_WEB_DIR="$out" JOBS="$jobs" "$WEB_TOOLS_ROOT/scripts/build_web.sh" >"$out/build.log" 2>&1 || {
      tail -40 "$out/build.log"; echo "web build failed (log: $out/build.log)"; exit 1; }
  ) 9>"$out/.build.lock"
}

# The drivers and audits never fetch a browser of their own: Debian's chromium and firefox-esr
# and WebKitGTK are the browsers.
install_npm_tools() {
  local dir=$1/npm src=$WEB_TOOLS_ROOT/tests/web
  mkdir -p "$dir"
  (
    flock 9
    if ! cmp -s "$src/package-lock.json" "$dir/package-lock.json" ||
       ! cmp -s "$src/package.json" "$dir/package.json" || [ ! -d "$dir/node_modules" ]; then
      cp "$src/package.json" "$src/package-lock.json" "$dir/"
      (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 \
         npm ci --no-audit --no-fund --silent) || { echo "npm ci failed in $dir"; exit 1; }
    fi
  ) 9>"$dir/.lock"
}
