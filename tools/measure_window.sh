#!/usr/bin/env bash
# CPU share and frame rate of the game in a window on a virtual X server (xvfb-run): a 1280x720
# window, then full screen on a 1920x1080 display, each for SECONDS seconds of the arena.
# The CPU share is the game process's user + system time over its wall time (100 % = one core);
# the rate is the one of its closing "[info] N frames in S s (R a second)" line.
# Usage: tools/measure_window.sh [path/to/sourcekeeper] [SECONDS] [EXTRA ARGS...]
# Pin it to a set of cores with taskset (taskset -c 0,1 tools/measure_window.sh).
# SDL_RENDER_DRIVER=opengl keeps SDL's OpenGL renderer even when OpenGL draws on the CPU;
# RENDER_CALLS=1 also counts SDL's drawing calls a frame (tools/render_calls.c, preloaded).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/sourcekeeper}"
seconds="${2:-15}"
shift $(($# > 2 ? 2 : $#))
[ -x "$bin" ] || { echo "no program at $bin (build it first: ./run --version)" >&2; exit 1; }
if ! command -v xvfb-run >/dev/null 2>&1; then
    source "$here/tools/setup.sh"
    install_missing <(printf '%s\n' xvfb xauth)
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
preload=()
if [ "${RENDER_CALLS:-0}" = 1 ]; then
    # shellcheck disable=SC2046
    cc -shared -fPIC -O2 "$here/tools/render_calls.c" $(sdl2-config --cflags) -o "$work/render_calls.so" -ldl
    preload=(env LD_PRELOAD="$work/render_calls.so")
fi

# One run: prints "<label>: CPU P % of one core, R frames a second (the info line)".
measure() {
    local label="$1" screen="$2"
    shift 2
    local log="$work/log" clock="$work/clock"
    # The game's own times only: bash's `time` of the program, not of the X server.
    SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 ${screen}x24" \
        bash -c 'TIMEFORMAT="%U %S %R"; { time "$@" >"'"$log"'" 2>&1; } 2>"'"$clock"'"' _ \
        "${preload[@]}" "$bin" --data-dir "$work/data" --scene 2 --seconds "$seconds" "$@" || true
    local line cpu
    line=$(grep -o '[0-9]* frames in [0-9.]* s ([0-9.]* a second)' "$log" | tail -n 1 || true)
    cpu=$(awk '{ if ($3 > 0) printf "%.1f", 100 * ($1 + $2) / $3; else print "?" }' "$clock")
    if [ -z "$line" ]; then
        echo "$label: CPU $cpu % of one core, no frames line; the game said:" >&2
        tail -n 5 "$log" >&2
        return 0
    fi
    local rate renderer
    rate=$(sed 's/.*(\([0-9.]*\) a second)/\1/' <<<"$line")
    renderer=$(grep -o 'Renderer: .*' "$log" | head -n 1 || true)
    echo "$label: CPU $cpu % of one core, $rate frames a second ($line; $renderer)"
    grep -o '\[render calls\].*' "$log" || true
}

measure "1280x720 window" 1920x1080 "$@"
measure "1920x1080 full screen" 1920x1080 --fullscreen "$@"
