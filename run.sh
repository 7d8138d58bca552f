#!/usr/bin/env bash
# Installs what is missing, builds the show (Release) and plays it.
# Arguments are passed on to vexilor (see ./build/vexilor --help).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vexilor_install_missing "${VEXILOR_BUILD_PACKAGES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVEXILOR_TESTS=OFF -DVEXILOR_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" 2>&1 | grep -E "error|FAILED" || true
cmake --build build -j "$(nproc)" >/dev/null

exec ./build/vexilor "$@"
