#!/usr/bin/env bash
# Shared set-up for ./run and ./test: install missing packages, configure and build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$root/tools/packages.txt"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  local sudo=()
  [[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >&2
}

build() {
  local preset="$1"; shift
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake --preset "$preset" -S "$root" >&2
  cmake --build --preset "$preset" -j "$jobs" "$@" >&2
}
