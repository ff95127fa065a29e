#!/usr/bin/env bash
# Shared set-up for ./run and ./test: install missing packages, configure and build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing() { # [LIST]: a package list other than tools/packages.txt
  local list="${1:-$root/tools/packages.txt}"
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$list"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  local sudo=()
  [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >&2
}

# The build directory of a configure preset (CMakePresets.json).
build_dir() {
  case "$1" in
    release) echo "$root/build" ;;
    debug) echo "$root/build-debug" ;;
    asan) echo "$root/build-asan" ;;
    *) echo "unknown preset $1" >&2; return 1 ;;
  esac
}

# Configures when the build directory is new, the presets changed or CI's warnings-as-errors
# setting changed (CMake itself re-configures when a CMakeLists.txt changes), then builds. Quiet
# when there is nothing to do: only the lines of real work (compiling, linking, warnings, errors)
# reach the terminal, and the whole configure output only when it fails.
build() {
  local preset="$1"; shift
  local jobs dir stamp log
  jobs="$(nproc 2>/dev/null || echo 2)"
  dir="$(build_dir "$preset")"
  stamp="CI=${CI:-} $(cksum < "$root/CMakePresets.json")"
  if [[ ! -f "$dir/CMakeCache.txt" || "$(cat "$dir/.sk-configured" 2>/dev/null)" != "$stamp" ]]; then
    echo "Configuring ${dir#"$root"/}/ (preset $preset)" >&2
    log="$(mktemp)"
    if ! (cd "$root" && cmake --preset "$preset") >"$log" 2>&1; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    rm -f "$log"
    echo "$stamp" > "$dir/.sk-configured"
  fi
  # pipefail (set above) makes the pipe fail when the build does; grep only filters.
  if ! (cd "$root" && cmake --build --preset "$preset" -j "$jobs" "$@" 2>&1) |
    { grep --line-buffered -v -E '^\[ *[0-9]+%\] Built target |^-- GLOB mismatch!$' || true; } >&2; then
    echo "Build failed (preset $preset)" >&2
    return 1
  fi
}
