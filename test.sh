#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the fuzz targets briefly, then the whole test suite. Non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vexilor_install_missing "${VEXILOR_BUILD_PACKAGES[@]}" "${VEXILOR_TEST_PACKAGES[@]}"

jobs=$(nproc)
# Each folder of src/ may include only the folders below it.
scripts/check-includes.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXILOR_SANITIZE=ON -DVEXILOR_BENCH=OFF >/dev/null
cmake --build build-test -j "$jobs" 2>&1 | grep -E "error|warning|FAILED" || true
cmake --build build-test -j "$jobs" >/dev/null

# Each fuzz target for a few seconds on arbitrary input.
if [ -n "$(find fuzz -mindepth 2 -name CMakeLists.txt 2>/dev/null)" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXILOR_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" >/dev/null
  for target in $(find build-fuzz -maxdepth 3 -type f -executable -name 'fuzz_*' | sort); do
    corpus=$(mktemp -d)
    # New inputs go to the fresh corpus; committed seeds (fuzz/seeds/TARGET) are read only.
    seeds=fuzz/seeds/$(basename "$target")
    [ -d "$seeds" ] || seeds=
    echo "fuzzing $(basename "$target") for ${VEXILOR_FUZZ_SECONDS:-15} s"
    "$target" -max_total_time="${VEXILOR_FUZZ_SECONDS:-15}" -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" $seeds >"$corpus.log" 2>&1 || { tail -40 "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
  done
fi

cd build-test
ctest --output-on-failure -j "$jobs" --timeout 900
