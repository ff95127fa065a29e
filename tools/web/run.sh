#!/usr/bin/env bash
# ./run --web: builds the web target into build-web/ and serves it.
#   --no-serve   only build; the page is build-web/page/ (only what is served)
#   --lan        serve on all addresses, so that phones on the same network can play
#                (anyone on that network can then open the page); default: this machine only
#   --port N     the port to serve on (default 8080, or the next free one)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
serve=1
serve_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --lan) serve_args+=(--lan) ;;
    --port)
      [[ $# -ge 2 ]] || { echo "run: --port takes a port number" >&2; exit 2; }
      serve_args+=(--port "$2")
      shift
      ;;
    *)
      echo "run: --web takes --no-serve, --lan and --port N, got '$1'" >&2
      exit 2
      ;;
  esac
  shift
done
"$root/tools/web/build.sh"
if [[ $serve -eq 0 ]]; then
  echo "Built build-web/page/ (serve it with ./run --web, or a static web server: see README)" >&2
  exit 0
fi
exec node "$root/tools/web/serve.mjs" --dir "$root/build-web/page" "${serve_args[@]+"${serve_args[@]}"}"
