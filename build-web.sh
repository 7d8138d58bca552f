#!/usr/bin/env bash
# Builds vexilor for the web with Debian's Emscripten and assembles the page in
# build-web/vexilor/: index.html, vexilor.js, vexilor.wasm and vexilor.data
# (the default data pack, preloaded into the page's file system). Any static
# web server can serve that folder, e.g.
#
#   ./build-web.sh
#   python3 -m http.server --bind 127.0.0.1 --directory build-web/vexilor 8000
#
# Installs what is missing (emscripten, the tools to unpack Debian sources),
# builds SDL2, libmpg123 and Dear ImGui for the web from Debian's own source
# packages once (cached in ${XDG_CACHE_HOME:-~/.cache}/vexilor/web-libs), and
# generates the data pack with a native build of tools/datapack.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

if [ $# -gt 0 ]; then
  echo "build-web.sh: unknown argument '$1' (it takes none: it builds the page into build-web/vexilor)" >&2
  exit 2
fi

fail() {
  echo "build-web.sh: $*" >&2
  exit 1
}

vexilor_install_missing "${VEXILOR_BUILD_PACKAGES[@]}" "${VEXILOR_WEB_PACKAGES[@]}" \
  || fail "the packages the web build needs are missing (see above)"
command -v emcmake >/dev/null || fail "emcmake is not on PATH although emscripten is installed"

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
jobs=${VEXILOR_JOBS:-$(nproc)}

# Emscripten's JavaScript passes need Debian's node-acorn, in /usr/share/nodejs:
# Debian's node looks there by itself, a node from elsewhere does not.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
started=$SECONDS
mkdir -p build-web

# The libraries build (or come from the cache) while the data pack is made.
echo "Building SDL2, libmpg123 and Dear ImGui for the web (cached after the first time)"
VEXILOR_JOBS=$jobs scripts/web-deps.sh >build-web/web-libs.txt &
web_libs=$!

# The data pack comes from a native build of the generator.
echo "Generating the data pack (native tools/datapack, in build-web/host)"
cmake -S . -B build-web/host -DCMAKE_BUILD_TYPE=Release -DVEXILOR_TESTS=OFF -DVEXILOR_BENCH=OFF \
  "${launcher[@]}" >build-web/host.log 2>&1 || { tail -20 build-web/host.log >&2; fail "configuring the native build failed"; }
cmake --build build-web/host --target datapack -j "$jobs" >>build-web/host.log 2>&1 \
  || { tail -30 build-web/host.log >&2; fail "generating the data pack failed (log: build-web/host.log)"; }

wait "$web_libs" || fail "building the web libraries failed (see above)"
deps=$(cat build-web/web-libs.txt)
while IFS='=' read -r package prefix; do
  case "$package" in
    sdl2) sdl2_prefix=$prefix ;;
    mpg123) mpg123_prefix=$prefix ;;
    imgui) imgui_prefix=$prefix ;;
  esac
done <<<"$deps"

build=build-web/wasm
echo "Configuring the web build ($build)"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVEXILOR_TESTS=OFF -DVEXILOR_BENCH=OFF \
  -DVEXILOR_GL_ES=ON -DVEXILOR_SDL2_PREFIX="$sdl2_prefix" -DVEXILOR_MPG123_PREFIX="$mpg123_prefix" \
  -DVEXILOR_IMGUI_PREFIX="$imgui_prefix" -DVEXILOR_WEB_DATA_DIR="$PWD/build-web/host/data" \
  "${launcher[@]}" >build-web/configure.log 2>&1 \
  || { tail -30 build-web/configure.log >&2; fail "configuring the web build failed (log: build-web/configure.log)"; }

log=$PWD/build-web/build.log
echo "Building the page (log: $log)"
vexilor_cmake_build_with_progress "$log" "$build" -j "$jobs" || fail "the web build failed (log: $log)"

# The page: what a static server hands out, and nothing else.
page=build-web/vexilor
rm -rf "$page"
mkdir -p "$page"
cp web/index.html "$page/"
cp "$build/vexilor.js" "$build/vexilor.wasm" "$build/vexilor.data" "$page/"
bytes=$(cat "$page"/* | wc -c)
echo "$PWD/$page: $(ls "$page" | tr '\n' ' ')($((bytes / 1024)) KB in all)"
echo "Web build done in $((SECONDS - started)) s"
