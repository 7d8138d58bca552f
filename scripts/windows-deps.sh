#!/usr/bin/env bash
# Builds SDL2, libmpg123 and Dear ImGui for Windows with mingw-w64 from
# Debian's own source packages, at the versions Debian ships, and caches each
# one under ${XDG_CACHE_HOME:-$HOME/.cache}/vexilor-windows/<package>-<version>-x86_64.
# Prints the three install prefixes, one a line, as NAME=PATH.
#
#   scripts/windows-deps.sh      (64-bit Windows, x86_64)
set -euo pipefail

arch=x86_64
host=$arch-w64-mingw32
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/vexilor-windows
jobs=${VEXILOR_JOBS:-$(nproc)}
mkdir -p "$cache_root"

say() { echo "windows-deps: $*" >&2; }

cache_suffix=-$arch
target_name=$host
# shellcheck source=scripts/debian-source.sh
source "$(dirname "$0")/debian-source.sh"

build_sdl2() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source libsdl2 "$version" "$work/src")
  cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$host-gcc" -DCMAKE_CXX_COMPILER="$host-g++" \
    -DCMAKE_RC_COMPILER="$host-windres" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF >"$work/configure.log" 2>&1 \
    || { tail -30 "$work/configure.log" >&2; return 1; }
  make -C "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; return 1; }
  make -C "$work/build" install >/dev/null
}

build_mpg123() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source mpg123 "$version" "$work/src")
  # The decoders Debian builds for 64-bit x86 (the default set, chosen at run
  # time), so the samples match the Linux build's.
  # Only the decoder library: no output modules, nothing from the host's
  # pkg-config (the build machine's audio libraries are not Windows ones).
  build_mpg123_decoder "$src" "$work" "$prefix" env env --host="$host" --with-cpu=x86-64
}

# Dear ImGui has no build system of its own: the core and the SDL2 and
# OpenGL2 back ends go into one static library, headers laid out as Debian's
# libimgui-dev lays them out (include/imgui/, include/imgui/backends/).
build_imgui() {
  local name=$1 version=$2 work=$3 prefix=$4 src
  src=$(fetch_source imgui "$version" "$work/src")
  local sdl_prefix=${SDL2_PREFIX:?}
  mkdir -p "$prefix/include/imgui/backends" "$prefix/lib" "$work/obj"
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl2.h "$prefix/include/imgui/backends/"
  # The core and the two back ends the chooser uses, $jobs compiles at a time.
  printf '%s\n' imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp \
      backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl2.cpp |
    xargs -P "$jobs" -I{} sh -c '"$0" -O2 -std=c++17 -I"$1" -I"$2" -c "$1/$3" -o "$4/$(basename "$3" .cpp).o"' \
      "$host-g++-posix" "$src" "$sdl_prefix/include/SDL2" {} "$work/obj" >"$work/build.log" 2>&1 \
    || { grep -A3 'error' "$work/build.log" | head -40 >&2; return 1; }
  "$host-ar" rcs "$prefix/lib/libimgui.a" "$work"/obj/*.o
}

sdl_line=$(cached_build sdl2 libsdl2-dev build_sdl2)
SDL2_PREFIX=${sdl_line#sdl2=}
echo "$sdl_line"
cached_build mpg123 libmpg123-dev build_mpg123
SDL2_PREFIX=$SDL2_PREFIX cached_build imgui libimgui-dev build_imgui
