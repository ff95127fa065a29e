#!/usr/bin/env bash
# Builds the web target into build-web/; the page to serve is build-web/page/ (index.html, sw.js and
# the files they name), which holds nothing else.
# Installs what is missing (tools/web/packages.txt), builds the libraries from Debian's sources on
# the first run (cached outside the checkout, see build_libs.sh), then configures and builds with
# Emscripten. As quiet as ./run: only the lines of real work reach the terminal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/tools/setup.sh"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" # Debian's Emscripten finds its node modules there
export EMCC_SKIP_SANITY_CHECK=1

install_missing "$root/tools/web/packages.txt"
prefix="$("$root/tools/web/build_libs.sh" | tail -n1)"
dir="$root/build-web"
# For size: what a phone downloads is mostly the program's code (README, "Light to download").
optimise="-Oz -DNDEBUG"
stamp="CI=${CI:-} prefix=$prefix flags=$optimise"
if [[ ! -f "$dir/CMakeCache.txt" || "$(cat "$dir/.sk-configured" 2>/dev/null)" != "$stamp" ]]; then
  echo "Configuring build-web/ (Emscripten)" >&2
  log="$(mktemp)"
  if ! emcmake cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$optimise" -DSK_WEB_PREFIX="$prefix" \
    -DSK_BUILD_TESTS=OFF -DSK_BUILD_BENCH=OFF >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  echo "$stamp" > "$dir/.sk-configured"
fi
if ! cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target sourcekeeper_page 2>&1 |
  { grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^-- GLOB mismatch!$' || true; } >&2; then
  echo "Build failed (build-web/)" >&2
  exit 1
fi
