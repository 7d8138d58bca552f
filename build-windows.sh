#!/usr/bin/env bash
# Cross-builds vexilor for 64-bit Windows with Debian's mingw-w64 and writes
# build-windows/vexilor-windows-x64.zip: vexilor.exe (linked statically, so no
# DLLs beside it) and the default data pack in data/.
#
#   ./build-windows.sh
#
# 64-bit only: no 32-bit zip is made, as no test machine of the project can
# run one under Wine (Debian's wine32 needs a kernel that runs 32-bit programs).
#
# Installs what is missing (mingw-w64, the tools to unpack Debian sources),
# builds SDL2, libmpg123 and Dear ImGui for Windows from Debian's own source
# packages once (cached in ${XDG_CACHE_HOME:-~/.cache}/vexilor-windows), and
# generates the data pack with the Linux build of tools/datapack.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

for arg in "$@"; do
  case "$arg" in
    x86_64) ;;
    i686)
      echo "build-windows.sh: there is no 32-bit (i686) Windows build, as nothing here can test its zip" \
        "under Wine; ./build-windows.sh makes the 64-bit one" >&2
      exit 2
      ;;
    *) echo "build-windows.sh: unknown argument '$arg' (it takes none: it makes the 64-bit zip)" >&2; exit 2 ;;
  esac
done

vexilor_install_missing "${VEXILOR_BUILD_PACKAGES[@]}" "${VEXILOR_WINDOWS_PACKAGES[@]}"

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
jobs=${VEXILOR_JOBS:-$(nproc)}
started=$SECONDS

# The data pack comes from the host build of the generator.
cmake -S . -B build-windows/host -DCMAKE_BUILD_TYPE=Release -DVEXILOR_TESTS=OFF -DVEXILOR_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build build-windows/host --target datapack -j "$jobs" >/dev/null

deps=$(VEXILOR_JOBS=$jobs scripts/windows-deps.sh)
while IFS='=' read -r package prefix; do
  case "$package" in
    sdl2) export VEXILOR_SDL2_PREFIX=$prefix ;;
    mpg123) export VEXILOR_MPG123_PREFIX=$prefix ;;
    imgui) export VEXILOR_IMGUI_PREFIX=$prefix ;;
  esac
done <<<"$deps"

# The build is the windows preset (CMakePresets.json).
build="build-windows/x64"
cmake --preset windows \
  -DVEXILOR_SDL2_PREFIX="$VEXILOR_SDL2_PREFIX" -DVEXILOR_MPG123_PREFIX="$VEXILOR_MPG123_PREFIX" \
  -DVEXILOR_IMGUI_PREFIX="$VEXILOR_IMGUI_PREFIX" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" 2>&1 | grep -E "error|warning|FAILED" || true
cmake --build "$build" -j "$jobs" >/dev/null

# vexilor.exe and data/ at the top of the zip, as they sit side by side.
stage=$build/zip
rm -rf "$stage"
mkdir -p "$stage/data"
x86_64-w64-mingw32-strip -o "$stage/vexilor.exe" "$build/vexilor.exe"
cp build-windows/host/data/* "$stage/data/"
zip_file=$PWD/build-windows/vexilor-windows-x64.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -X -r "$zip_file" vexilor.exe data)
echo "$zip_file ($(du -k "$zip_file" | cut -f1) KB)"
echo "Windows build done in $((SECONDS - started)) s"
