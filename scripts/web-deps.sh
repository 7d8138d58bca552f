#!/usr/bin/env bash
# Builds SDL2, libmpg123 and Dear ImGui for the web with Debian's Emscripten
# from Debian's own source packages, at the versions Debian ships, and caches
# each one under ${XDG_CACHE_HOME:-$HOME/.cache}/vexilor/web-libs/<package>-<version>.
# Prints the three install prefixes, one a line, as NAME=PATH.
#
#   scripts/web-deps.sh
set -euo pipefail

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/vexilor/web-libs
jobs=${VEXILOR_JOBS:-$(nproc)}
mkdir -p "$cache_root"

say() { echo "web-deps: $*" >&2; }

# Emscripten's JavaScript passes need Debian's node-acorn, in /usr/share/nodejs:
# Debian's node looks there by itself, a node from elsewhere does not.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The prefix names the Emscripten release too: its libraries are not
# compatible across releases.
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || true)
[ -n "$emscripten_version" ] || { say "Debian's emscripten package is not installed"; exit 1; }
cache_suffix=-emscripten-${emscripten_version//[:~]/_}
target_name="the web (Emscripten $emscripten_version)"
# shellcheck source=scripts/debian-source.sh
source "$(dirname "$0")/debian-source.sh"

# Every library is built without threads (the page has none) and optimised
# as the show is. The configure checks link without optimisation: an
# optimised Emscripten link runs its JavaScript passes, seconds each.
web_flags="-O2"

build_sdl2() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source libsdl2 "$version" "$work/src")
  # SDL's own CMake build knows Emscripten: video on a canvas with WebGL,
  # audio through Web Audio, input from the page's events.
  emcmake cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS_RELEASE="$web_flags -DNDEBUG" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    >"$work/configure.log" 2>&1 \
    || { tail -30 "$work/configure.log" >&2; return 1; }
  make -C "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; return 1; }
  make -C "$work/build" install >/dev/null
}

build_mpg123() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source mpg123 "$version" "$work/src")
  # Only the decoder library, in portable C: no assembly (WebAssembly has
  # none of the x86 decoders), no output modules, nothing from the host's
  # pkg-config.
  # Its config.sub knows no "emscripten" system: the page is a POSIX system
  # much like Linux, and is told so.
  build_mpg123_decoder "$src" "$work" "$prefix" emconfigure emmake \
    --host=wasm32-unknown-linux --with-cpu=generic_fpu --disable-largefile CFLAGS="$web_flags"
}

# Dear ImGui has no build system of its own: the core and the SDL2 and
# OpenGL3 back ends (WebGL 2 through GLSL "#version 300 es") go into one
# static library, headers laid out as Debian's libimgui-dev lays them out.
build_imgui() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source imgui "$version" "$work/src")
  local sdl_prefix=${SDL2_PREFIX:?}
  local sdl_backend=imgui_impl_sdl
  [ -e "$src/backends/imgui_impl_sdl2.cpp" ] && sdl_backend=imgui_impl_sdl2
  mkdir -p "$prefix/include/imgui/backends" "$prefix/lib" "$work/obj"
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$prefix/include/imgui/"
  cp "$src/backends/$sdl_backend.h" "$src"/backends/imgui_impl_opengl3.h "$prefix/include/imgui/backends/"
  printf '%s\n' imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp \
      "backends/$sdl_backend.cpp" backends/imgui_impl_opengl3.cpp |
    xargs -P "$jobs" -I{} sh -c 'em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$0" -I"$1" -c "$0/$2" -o "$3/$(basename "$2" .cpp).o"' \
      "$src" "$sdl_prefix/include/SDL2" {} "$work/obj" >"$work/build.log" 2>&1 \
    || { grep -A3 'error' "$work/build.log" | head -40 >&2; return 1; }
  emar rcs "$prefix/lib/libimgui.a" "$work"/obj/*.o
}

# SDL's configuration runs one check at a time for minutes: libmpg123 is built
# meanwhile. ImGui needs SDL's headers, so it comes after SDL.
mpg123_line=$(mktemp)
trap 'rm -f "$mpg123_line"' EXIT
cached_build mpg123 libmpg123-dev build_mpg123 >"$mpg123_line" &
mpg123_builder=$!
sdl_line=$(cached_build sdl2 libsdl2-dev build_sdl2)
SDL2_PREFIX=${sdl_line#sdl2=}
imgui_line=$(SDL2_PREFIX=$SDL2_PREFIX cached_build imgui libimgui-dev build_imgui)
wait "$mpg123_builder" || exit 1
echo "$sdl_line"
cat "$mpg123_line"
echo "$imgui_line"
