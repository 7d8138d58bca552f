#!/usr/bin/env bash
# The Windows stage of ./test.sh: builds the Windows zip, unpacks it, and runs
# the Wine checks (tests/wine) against the Linux build in BUILD_DIR, under
# Debian's wine64 with a prefix of its own on an X server of its own (Xvfb).
#
#   scripts/test-windows.sh [BUILD_DIR]     (default build-test; needs test_wine built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
started=$SECONDS

checks=$PWD/$build/tests/test_wine
[ -x "$checks" ] || { echo "test-windows: $checks is missing (build the Linux tests first)" >&2; exit 1; }

./build-windows.sh
built=$SECONDS

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
for tool in "$wine" "$wineserver"; do
  [ -x "$tool" ] || { echo "test-windows: $tool is missing (apt-get install wine64)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vexilor-wine-XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No prompts to install Wine's .NET and HTML engines into the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export VEXILOR_WINE=$wine VEXILOR_WINDOWS_EXE=$work/zip/vexilor.exe VEXILOR_WINESERVER=$wineserver
cleanup() {
  timeout 60 "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/zip" "$work/run" "$WINEPREFIX"
unzip -q build-windows/vexilor-windows-x64.zip -d "$work/zip"

# Every Wine call has a limit, so that a hang fails the stage rather than CI.
# The server goes down before Xvfb does.
inside_xvfb() {
  set -euo pipefail
  echo "test-windows: making a Wine prefix"
  # The server first, kept up between the checks (-p): started after wineboot's
  # own server it would find that one and exit with 2.
  timeout 60 "$VEXILOR_WINESERVER" -p
  if ! timeout 600 "$VEXILOR_WINE" wineboot --init >"$work/wineboot.log" 2>&1; then
    echo "test-windows: wineboot failed or did not finish within 10 minutes:" >&2
    tail -20 "$work/wineboot.log" >&2
    return 1
  fi
  # GDI's stand-in for Tahoma, the chooser's face, comes from the host's fonts
  # and changes with what is installed (the Liberation family gives a narrower
  # face); the Linux chooser draws DejaVu Sans, so the prefix names it.
  if ! timeout 120 "$VEXILOR_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v Tahoma /t REG_SZ /d "DejaVu Sans" /f >>"$work/wineboot.log" 2>&1; then
    echo "test-windows: cannot set Tahoma's substitute in the Wine prefix:" >&2
    tail -20 "$work/wineboot.log" >&2
    return 1
  fi
  local status=0
  (cd "$work/run" && timeout 3600 "$1") || status=$?
  timeout 60 "$VEXILOR_WINESERVER" -k >/dev/null 2>&1 || true
  [ "$status" -eq 124 ] && echo "test-windows: the Wine checks ran out of their hour" >&2
  return "$status"
}
export work
status=0
# xvfb-run is a /bin/sh script, which drops exported bash functions: the
# function goes over as text.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f inside_xvfb); inside_xvfb \"\$0\"" "$checks" ||
  status=$?
echo "test-windows: zip built in $((built - started)) s, Wine checks in $((SECONDS - built)) s"
if [ "$status" -ne 0 ]; then
  echo "test-windows: FAILED (the checks above say which)" >&2
fi
exit "$status"
