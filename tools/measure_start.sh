#!/usr/bin/env bash
# Wall time of a whole short headless run that writes a screenshot:
#   sourcekeeper --headless --scene 2 --seconds 0.02 --screenshot a.png
# Prints min / median / max in milliseconds over RUNS runs (hyperfine when installed).
# Usage: tools/measure_start.sh [path/to/sourcekeeper] [RUNS]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/sourcekeeper}"
runs="${2:-20}"
[ -x "$bin" ] || { echo "no program at $bin (build it first: ./run --version)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=(--data-dir "$work/data" --headless --scene 2 --seconds 0.02 --screenshot "$work/a.png")
"$bin" "${args[@]}" >/dev/null 2>&1 # warm the file cache and make the save directory

if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 2 --runs "$runs" --export-json "$work/h.json" \
        "$(printf '%q ' "$bin" "${args[@]}")" >/dev/null
    times=$(python3 -c 'import json,sys; print("\n".join(str(t*1000) for t in json.load(open(sys.argv[1]))["results"][0]["times"]))' "$work/h.json")
else
    times=""
    for _ in $(seq "$runs"); do
        t0=$(date +%s%N)
        "$bin" "${args[@]}" >/dev/null 2>&1
        t1=$(date +%s%N)
        times+="$(( (t1 - t0) / 1000 ))"$'\n'
    done
    times=$(printf '%s' "$times" | awk '{ printf "%.1f\n", $1 / 1000 }')
fi

printf '%s\n' "$times" | sort -n | awk -v n="$runs" '
    { t[NR] = $1 }
    END {
        med = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "headless --scene 2 --seconds 0.02 --screenshot: min %.0f / median %.0f / max %.0f ms (%d runs)\n", t[1], med, t[NR], NR
    }'
