#!/bin/sh
# Installs the build into a temporary prefix and renders a frame from there,
# with no data folder named: the installed copy must find its data pack in
# <prefix>/share/vexilor by itself.
# Usage: install_test.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/vexilor share/vexilor/song.mp3 share/vexilor/01.tga share/vexilor/28.tga share/vexilor/block1.md2 \
  share/man/man1/vexilor.1.gz share/doc/vexilor/copyright share/doc/vexilor/changelog.gz; do
  [ -f "$prefix/$file" ] || { echo "FAIL: $file is not installed"; exit 1; }
done

cd "$work"
env -u VEXILOR_DATA VEXILOR_NO_MESSAGE_BOXES=1 "$prefix/bin/vexilor" --render-frame 65 --out frame.png --size 160x120 \
  >out.log 2>&1 || { cat out.log; echo "FAIL: the installed vexilor did not render"; exit 1; }
if grep -q "no data folder" out.log; then cat out.log; echo "FAIL: the installed vexilor did not find its data"; exit 1; fi
[ -s frame.png ] || { echo "FAIL: no frame written"; exit 1; }
echo "installed into $prefix and rendered a frame from there"
