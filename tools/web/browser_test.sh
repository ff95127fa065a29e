#!/usr/bin/env bash
# The web target's test, as CI runs it: builds the game for the browser (tools/web/build.sh; its
# libraries come from Debian's sources the first time, several minutes, and from a cache after),
# then plays it in headless Chromium with touches and reloads (tools/web/browser_test.mjs).
#   tools/web/browser_test.sh [--desktop PATH] [--screenshot FILE.png]
# --desktop: a desktop game already built elsewhere (default: build/sourcekeeper, built here).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/setup.sh"
start=$SECONDS
echo "== Web build: Emscripten into build-web/, the page in build-web/page/ (tools/web/build.sh)"
"$root/tools/web/build.sh"
echo "   built in $((SECONDS - start)) s"
# The desktop game reads the browser's save file and writes the one the browser reads.
desktop="$root/build/sourcekeeper"
if [[ "${1:-}" == "--desktop" && $# -ge 2 ]]; then
  desktop="$2"
  shift 2
else
  build release --target sourcekeeper
fi
echo "== Browser test: the page in headless Chromium, touches through the DevTools protocol"
t=$SECONDS
node "$root/tools/web/browser_test.mjs" --desktop "$desktop" "$@"
echo "   browser test took $((SECONDS - t)) s; web build and test $((SECONDS - start)) s in all"
