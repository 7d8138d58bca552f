#!/usr/bin/env bash
# Installs what is missing, builds the show (Release) and plays it.
# Arguments are passed on to vexilor (see ./build/vexilor --help).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vexilor_install_missing "${VEXILOR_BUILD_PACKAGES[@]}"

echo "Configuring the release build in build/"
mkdir -p build
if ! cmake --preset release >build/configure.log 2>&1; then
  tail -40 build/configure.log
  echo "configuring failed; its log: build/configure.log"
  exit 1
fi
vexilor_build_with_progress release build/build.log -j "$(nproc)"

# No display server: the show cannot open a window, so show what it looks
# like instead and say how to record it.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  sheet="$PWD/build/contact-sheet.png"
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the show cannot open a window."
  echo "Writing a contact sheet of the whole show instead (one frame every 4 seconds)..."
  ./build/vexilor --contact-sheet "$sheet"
  echo "Contact sheet: $sheet"
  echo "To record the show as a video with its sound: ./run.sh --capture show.mp4 (needs ffmpeg; writes $PWD/show.mp4)"
  echo "or as numbered PNG frames: ./run.sh --capture frames/"
  exit 0
fi

exec ./build/vexilor "$@"
