#!/usr/bin/env bash
# Cross-builds vexilor for 64-bit Windows with Debian's mingw-w64 and writes
# build-windows/vexilor-windows-x64.zip: vexilor.exe (linked statically, so no
# DLLs beside it) and the default data pack in data/.
#
#   ./build-windows.sh          # x86_64
#   ./build-windows.sh i686     # also a 32-bit build: vexilor-windows-x86.zip
#
# Installs what is missing (mingw-w64, the tools to unpack Debian sources),
# builds SDL2, libmpg123 and Dear ImGui for Windows from Debian's own source
# packages once (cached in ${XDG_CACHE_HOME:-~/.cache}/vexilor-windows), and
# generates the data pack with the Linux build of tools/datapack.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

arches=(x86_64)
for arg in "$@"; do
  case "$arg" in
    x86_64) ;;
    i686) arches+=(i686) ;;
    *) echo "build-windows.sh: unknown argument '$arg' (only i686, for an extra 32-bit build)" >&2; exit 2 ;;
  esac
done

packages=("${VEXILOR_BUILD_PACKAGES[@]}" "${VEXILOR_WINDOWS_PACKAGES[@]}")
[ ${#arches[@]} -gt 1 ] && packages+=(g++-mingw-w64-i686)
vexilor_install_missing "${packages[@]}"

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

for arch in "${arches[@]}"; do
  case "$arch" in
    x86_64) name=x64 ;;
    i686) name=x86 ;;
  esac
  deps=$(VEXILOR_JOBS=$jobs scripts/windows-deps.sh "$arch")
  while IFS='=' read -r package prefix; do
    case "$package" in
      sdl2) export VEXILOR_SDL2_PREFIX=$prefix ;;
      mpg123) export VEXILOR_MPG123_PREFIX=$prefix ;;
      imgui) export VEXILOR_IMGUI_PREFIX=$prefix ;;
    esac
  done <<<"$deps"

  build=build-windows/$name
  # The 64-bit build is the windows preset (CMakePresets.json).
  if [ "$arch" = x86_64 ]; then
    configure=(--preset windows)
  else
    configure=(-S . -B "$build" --toolchain "$PWD/cmake/mingw-w64-$arch.cmake" -DCMAKE_BUILD_TYPE=Release
      -DVEXILOR_TESTS=OFF -DVEXILOR_BENCH=OFF)
  fi
  cmake "${configure[@]}" \
    -DVEXILOR_SDL2_PREFIX="$VEXILOR_SDL2_PREFIX" -DVEXILOR_MPG123_PREFIX="$VEXILOR_MPG123_PREFIX" \
    -DVEXILOR_IMGUI_PREFIX="$VEXILOR_IMGUI_PREFIX" "${launcher[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" 2>&1 | grep -E "error|warning|FAILED" || true
  cmake --build "$build" -j "$jobs" >/dev/null

  # vexilor.exe and data/ at the top of the zip, as they sit side by side.
  stage=$build/zip
  rm -rf "$stage"
  mkdir -p "$stage/data"
  "$arch-w64-mingw32-strip" -o "$stage/vexilor.exe" "$build/vexilor.exe"
  cp build-windows/host/data/* "$stage/data/"
  zip_file=$PWD/build-windows/vexilor-windows-$name.zip
  rm -f "$zip_file"
  (cd "$stage" && zip -q -X -r "$zip_file" vexilor.exe data)
  echo "$zip_file ($(du -k "$zip_file" | cut -f1) KB)"
done
echo "Windows build done in $((SECONDS - started)) s"
