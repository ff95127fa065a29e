#!/usr/bin/env bash
# Builds the libraries of the web target from Debian's own source packages with Emscripten and
# prints the install prefix on its last line of standard output.
#
# Emscripten's ports download from the internet, so each library comes from `apt-get source`
# instead (through a private list of deb-src entries for the system's own mirrors; the system's
# apt configuration is left alone). The prefix is cached outside the checkout, keyed by the
# Emscripten version, this script's recipe number and the source versions, so only the first
# build pays for it (SDL's configure step alone takes minutes).
#
#   tools/web/build_libs.sh            build when missing, print the prefix
#   tools/web/build_libs.sh --refresh  also look for newer sources, and build them when there are
#   SK_WEB_CACHE=DIR                   where the cache lives (default ~/.cache/sourcekeeper-web)
set -euo pipefail

cache="${SK_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/sourcekeeper-web}"
jobs="$(nproc 2>/dev/null || echo 2)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" # Debian's Emscripten finds its node modules there
export EMCC_SKIP_SANITY_CHECK=1

say() { echo "web libraries: $*" >&2; }

sources=(libsdl2 libsdl2-ttf libsdl2-image box2d freetype libpng1.6 zlib)
emcc_version="$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null || emcc -dumpversion)"
# The recipe: Emscripten's version and this script's own code (its lines but comments and blank
# ones), so that any change of how it builds makes a new prefix. A prefix built from it is used as
# long as it exists (no network needed); --refresh looks for newer source versions and rebuilds
# when there are.
recipe="$({ echo "emscripten $emcc_version"; grep -v -E '^[[:space:]]*(#|$)' "${BASH_SOURCE[0]}"; } | cksum | cut -d' ' -f1)"
refresh=0
[[ "${1:-}" == "--refresh" ]] && refresh=1
if [[ $refresh -eq 0 ]]; then
  for done_mark in "$cache"/libs-"$recipe"-*/.complete; do
    if [[ -f "$done_mark" ]]; then
      dirname "$done_mark"
      exit 0
    fi
  done
fi

# Steps run in the background get process groups of their own, ended with the script on failure.
set -m
background=()
trap 'for pid in "${background[@]+"${background[@]}"}"; do kill -- "-$pid" 2>/dev/null || true; done' EXIT

say "building from Debian's sources (first time only: several minutes)"
start=$SECONDS
work="$cache/work-$recipe"
rm -rf "$work"
mkdir -p "$work/src" "$work/logs"

# A deb-src entry for every deb entry the system has, in a list of our own.
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
: > "$apt_dir/sources.list"
if [[ -f /etc/apt/sources.list ]]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >> "$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$f" ]] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.list; do
  [[ -f "$f" ]] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1)
# apt's download user cannot enter a private cache under root's home.
[[ "$(id -u)" -eq 0 ]] && apt_opts+=(-o APT::Sandbox::User=root)
mkdir -p "$apt_dir/cache/archives/partial"
say "fetching the source packages' index"
apt-get "${apt_opts[@]}" -qq update >&2

declare -A version
# Source versions the index offers, newest first.
offered() {
  local left=() v best
  mapfile -t left < <(apt-cache "${apt_opts[@]}" showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u)
  while [[ ${#left[@]} -gt 0 ]]; do
    best="${left[0]}"
    for v in "${left[@]}"; do dpkg --compare-versions "$v" gt "$best" && best="$v"; done
    echo "$best"
    local rest=()
    for v in "${left[@]}"; do [[ "$v" != "$best" ]] && rest+=("$v"); done
    left=("${rest[@]+"${rest[@]}"}")
  done
}
fetch() { # fetch SOURCE: the newest version the mirror has, unpacked under $work/src/SOURCE
  local s="$1" v dir
  for v in $(offered "$s"); do
    rm -rf "$work/fetch-$s"
    mkdir -p "$work/fetch-$s"
    # A mirror can list a version whose files it no longer has: then the next one.
    if (cd "$work/fetch-$s" && apt-get "${apt_opts[@]}" -qq source "$s=$v" >"$work/logs/fetch-$s.log" 2>&1); then
      version[$s]="$v"
      dir="$(find "$work/fetch-$s" -mindepth 1 -maxdepth 1 -type d | head -n1)"
      mv "$dir" "$work/src/$s"
      return 0
    fi
  done
  say "no source of $s could be fetched:"
  cat "$work/logs/fetch-$s.log" >&2
  return 1
}

# Runs a step with its output in a log, shown only when it fails.
step() { # step NAME COMMAND...
  local name="$1"; shift
  local t=$SECONDS rc
  # Not under `if`: that would switch off set -e inside the step.
  set +e
  (set -e; "$@") >"$work/logs/$name.log" 2>&1
  rc=$?
  set -e
  if [[ $rc -ne 0 ]]; then
    say "$name failed:"
    tail -n 60 "$work/logs/$name.log" >&2
    return 1
  fi
  say "$name done ($((SECONDS - t)) s)"
}

cmake_lib() { # cmake_lib SOURCE_DIR BUILD_DIR [CMAKE ARGS...]: configure, build and install
  local src="$1" bld="$2"; shift 2
  emcmake cmake -S "$src" -B "$bld" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage" "$@"
  cmake --build "$bld" -j "$jobs"
  cmake --install "$bld"
}

for s in "${sources[@]}"; do
  fetch "$s"
  say "fetched $s ${version[$s]}"
done
versions="$(echo "emscripten $emcc_version"; for s in "${sources[@]}"; do echo "$s ${version[$s]}"; done)"
prefix="$cache/libs-$recipe-$(echo "$versions" | cksum | cut -d' ' -f1)"
if [[ -f "$prefix/.complete" ]]; then
  rm -rf "$work"
  echo "$prefix"
  exit 0
fi
stage="$prefix.partial"
rm -rf "$stage"
mkdir -p "$stage/lib" "$stage/include"

# SDL's configure is the long pole: it runs alone in the background while the others build.
build_sdl() {
  cmake_lib "$work/src/libsdl2" "$work/build/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF \
    -DSDL_TEST=OFF
}
step sdl2 build_sdl &
sdl_pid=$!
background+=("$sdl_pid")

# Debian's zlib source lacks the resource file its CMake build wants: its sources are compiled
# directly, with zconf.h made from zconf.h.in as zlib's own configure makes it.
build_zlib() {
  local src="$work/src/zlib" out="$work/build/zlib"
  mkdir -p "$out"
  # Over the unpacked one: the sources include it from their own folder first.
  sed -e 's|^#ifdef HAVE_UNISTD_H.*|#if 1|' -e 's|^#ifdef HAVE_STDARG_H.*|#if 1|' "$src/zconf.h.in" > "$src/zconf.h"
  local objs=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
           trees uncompr zutil; do
    emcc -O2 -I"$src" -c "$src/$c.c" -o "$out/$c.o"
    objs+=("$out/$c.o")
  done
  emar rcs "$stage/lib/libz.a" "${objs[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$stage/include/"
}
zlib_args=(-DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include")
build_png() {
  cmake_lib "$work/src/libpng1.6" "$work/build/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON "${zlib_args[@]}"
}
# Against our zlib (else freetype builds its own copy: duplicate inflate symbols at link time).
build_freetype() {
  cmake_lib "$work/src/freetype" "$work/build/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON "${zlib_args[@]}"
}
# Box2D neither throws nor asks a type at run time: without RTTI and exceptions its code is smaller.
build_box2d() {
  cmake_lib "$work/src/box2d" "$work/build/box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF "-DCMAKE_CXX_FLAGS=-fno-rtti -fno-exceptions"
}
step zlib build_zlib
step libpng build_png
step freetype build_freetype
step box2d build_box2d
wait "$sdl_pid"

build_ttf() {
  cmake_lib "$work/src/libsdl2-ttf" "$work/build/ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF "${zlib_args[@]}"
}
# PNG only, through libpng (IMG_SavePNG needs it).
build_image() {
  local off=()
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
  cmake_lib "$work/src/libsdl2-image" "$work/build/image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON "${off[@]}" "${zlib_args[@]}"
}
step sdl2-ttf build_ttf &
ttf_pid=$!
background+=("$ttf_pid")
step sdl2-image build_image
wait "$ttf_pid"

echo "$versions" > "$stage/VERSIONS"
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
# Older builds of the same recipe are superseded.
for old in "$cache"/libs-"$recipe"-*; do
  [[ "$old" != "$prefix" ]] && rm -rf "$old"
done
rm -rf "$work"
say "built in $((SECONDS - start)) s"
echo "$prefix"
