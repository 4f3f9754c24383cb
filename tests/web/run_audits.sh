#!/usr/bin/env bash
# Audits the web page with axe-core and Lighthouse in headless Chromium (audit_page.mjs): builds
# the page (scripts/build_web.sh) and installs the tools (tests/web/package.json) first.
#
#   tests/web/run_audits.sh                        everything
#   CASES=axe,lighthouse-mobile tests/web/run_audits.sh   only those
#
# Lighthouse's reports and the screenshots go to build-web/check-audits/. ./go test runs it as
# the test web.audits (BUILD_WEB_DIR in its build directory).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
OUT=${BUILD_WEB_DIR:-build-web}
case "$OUT" in /*) ;; *) OUT="$ROOT/$OUT" ;; esac
JOBS=${JOBS:-2}

source "$ROOT/scripts/apt_packages.sh"
source "$ROOT/tests/web/web_tools.sh"
install_missing chromium nodejs npm ca-certificates

build_page "$OUT" "$JOBS"
install_npm_tools "$OUT"
NPM_DIR="$OUT/npm" node "$ROOT/tests/web/audit_page.mjs" "$OUT/web" "$OUT/check-audits"
