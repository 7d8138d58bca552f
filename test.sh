#!/usr/bin/env bash
# Installs what is missing, checks the layering, builds with AddressSanitizer
# and UndefinedBehaviorSanitizer (warnings as errors, benchmarks compiled but
# not run), runs the fuzz targets briefly from their seed inputs, then the
# whole test suite, then the tests of the threaded code under ThreadSanitizer;
# then ./run.sh and the .deb on fresh Debian roots (scripts/test-fresh.sh;
# VEXILOR_FRESH=0 leaves it out); then the Windows build under Wine
# (scripts/test-windows.sh; VEXILOR_WINDOWS=0 leaves it out); then the
# browser version in headless Chromium (scripts/test-web.sh; VEXILOR_WEB=0
# leaves it out).
# Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vexilor_install_missing "${VEXILOR_BUILD_PACKAGES[@]}" "${VEXILOR_TEST_PACKAGES[@]}"
if [ "${VEXILOR_FRESH:-1}" = 1 ]; then
  vexilor_install_missing "${VEXILOR_FRESH_PACKAGES[@]}"
fi
if [ "${VEXILOR_WINDOWS:-1}" = 1 ]; then
  vexilor_install_missing "${VEXILOR_WINDOWS_PACKAGES[@]}" "${VEXILOR_WINE_PACKAGES[@]}"
fi
if [ "${VEXILOR_WEB:-1}" = 1 ]; then
  vexilor_install_missing "${VEXILOR_WEB_PACKAGES[@]}" "${VEXILOR_WEB_TEST_PACKAGES[@]}"
fi

jobs=$(nproc)
# Each folder of src/ may include only the folders below it, and only
# platform/ libraries and the system.
scripts/check-includes.sh
# Every C++ file laid out as .clang-format says; the ones that differ are named.
scripts/check-format.sh

build() { # preset [targets...]
  local preset=$1; shift
  cmake --preset "$preset" >/dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  vexilor_build_with_progress "$preset" "build-$preset.log" -j "$jobs" "${targets[@]}"
}

build test

# Each fuzz target for a few seconds, starting from the committed seeds.
if [ -n "$(find fuzz -mindepth 2 -name CMakeLists.txt 2>/dev/null)" ]; then
  build fuzz
  for target in $(find build-fuzz -maxdepth 3 -type f -executable -name 'fuzz_*' | sort); do
    name=$(basename "$target")
    corpus=$(mktemp -d)
    # New inputs go to the fresh corpus; committed seeds (fuzz/seeds/TARGET) are read only.
    seeds=fuzz/seeds/$name
    [ -d "$seeds" ] || seeds=
    echo "fuzzing $name for ${VEXILOR_FUZZ_SECONDS:-15} s"
    "$target" -max_total_time="${VEXILOR_FUZZ_SECONDS:-15}" -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" $seeds >"$corpus.log" 2>&1 || { tail -40 "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
  done
fi

(cd build-test && ctest --output-on-failure -j "$jobs" --timeout 900)

# The code that runs threads (texture synthesis on every core, the capture's
# encoder feed, the show clock's audio callback) under ThreadSanitizer: only
# the test executables that drive it are built.
build tsan test_base test_capture test_shell test_texgen test_loader
(cd build-tsan && ctest --output-on-failure -j "$jobs" --timeout 900 \
  -R '^(CaptureTest|ShowClock|SongPcm|TextureMachine|GeneratedPixels)\.')

# What a newcomer runs, on a fresh Debian root: ./run.sh, then the .deb it
# packs installed on another fresh root (scripts/test-fresh.sh; it needs
# root). VEXILOR_FRESH=0 leaves it out.
if [ "${VEXILOR_FRESH:-1}" = 1 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    scripts/test-fresh.sh build-test
  elif command -v sudo >/dev/null; then
    sudo scripts/test-fresh.sh build-test
  else
    echo "The fresh-machine stage needs root: as root, run ./test.sh (or VEXILOR_FRESH=0 ./test.sh leaves it out)" >&2
    exit 1
  fi
fi

# The Windows build, cross-compiled and run under Wine against this build.
# On a machine's first run it builds SDL2, mpg123 and ImGui for Windows from
# Debian's sources (cached after that). VEXILOR_WINDOWS=0 leaves it out.
if [ "${VEXILOR_WINDOWS:-1}" = 1 ]; then
  scripts/test-windows.sh build-test
fi

# The browser version (./build-web.sh), served on 127.0.0.1 and checked in
# headless Chromium: frames against the release build's, the live page after
# a click, bad query parameters. VEXILOR_WEB=0 leaves it out.
if [ "${VEXILOR_WEB:-1}" = 1 ]; then
  scripts/test-web.sh
fi
