#!/usr/bin/env bash
# The book's HTML edition in headless Chromium (check_book.mjs): made by the program
# (rotavex --book), audited by axe-core, printed to PDF and read back with pdftotext. Installs
# the checks' npm packages first (tests/web/package.json).
#
#   tests/web/run_book.sh BUILD_DIR/rotavex
#
# The edition, the PDF and the screenshots go to BUILD_WEB_DIR/check-book/ (default
# build-web). ./go test runs it as the test web.book.
set -euo pipefail
ROTAVEX=$(readlink -f "$1")
cd "$(dirname "$0")/../.."
ROOT=$PWD
OUT=${BUILD_WEB_DIR:-build-web}
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac

source "$ROOT/tests/web/web_tools.sh"
install_npm_tools "$OUT"
check="$OUT/check-book"
rm -rf "$check"
mkdir -p "$check"
start=$(date +%s%N)
"$ROTAVEX" --book="$check/edition"
echo "rotavex --book: $(( ($(date +%s%N) - start) / 1000000 )) ms, $(du -sb "$check/edition" | cut -f1) bytes"
NPM_DIR="$OUT/npm" node "$ROOT/tests/web/check_book.mjs" "$check/edition" "$check"
