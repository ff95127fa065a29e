#!/usr/bin/env bash
# The web target's test, as CI runs it: builds the game for the browser (tools/web/build.sh; its
# libraries come from Debian's sources the first time, several minutes, and from a cache after),
# then plays it in headless Chromium with touches and reloads (tools/web/browser_test.mjs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/setup.sh"
start=$SECONDS
echo "== Web build: Emscripten into build-web/ (tools/web/build.sh)"
"$root/tools/web/build.sh"
echo "   built in $((SECONDS - start)) s"
# The desktop game reads the browser's save file and writes the one the browser reads.
build release --target sourcekeeper
echo "== Browser test: the page in headless Chromium, touches through the DevTools protocol"
t=$SECONDS
node "$root/tools/web/browser_test.mjs" --desktop "$root/build/sourcekeeper" "$@"
echo "   browser test took $((SECONDS - t)) s; web build and test $((SECONDS - start)) s in all"
