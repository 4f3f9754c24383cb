#!/usr/bin/env bash
# Builds the web page and serves it on this machine: open the address it prints.
#
#   scripts/serve_web.sh            build (scripts/build_web.sh), then serve on 127.0.0.1:8000
#   PORT=9000 scripts/serve_web.sh  another port
#   HOST=0.0.0.0 scripts/serve_web.sh   reachable from other machines too
#
# Any static web server will do for the folder; this one (scripts/web_server.py, on Python's)
# sends the compressed copies (.br, .gz) to browsers that accept them, and says how long browsers
# may keep each file (docs/web.md).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${BUILD_WEB_DIR:-build-web}
PORT=${PORT:-8000}
HOST=${HOST:-127.0.0.1}

source scripts/apt_packages.sh
install_missing python3
BUILD_WEB_DIR="$OUT" scripts/build_web.sh
echo "Serving $OUT/web at http://$HOST:$PORT/   (Ctrl+C stops)"
echo "Options go in the address, e.g. http://$HOST:$PORT/?adapter=ega&speed=2"
echo "The one-file page: $OUT/web/rotavex.html (opens from disk too)"
exec python3 scripts/web_server.py --bind "$HOST" --directory "$OUT/web" "$PORT"
