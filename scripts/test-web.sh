#!/usr/bin/env bash
# The web stage of ./test.sh: builds the browser version (./build-web.sh),
# serves it on 127.0.0.1 and checks it in Debian's headless Chromium, its
# WebGL drawn by ANGLE over Mesa's software rasteriser (no display, no GPU),
# against a native build (tests/web/web_checks.py):
# frames at a moment of every segment beside --render-frame's, the live page
# after a click (its music clock moves with the wall clock; Esc ends it with
# "the end"), and bad query parameters answered with a message.
#
#   scripts/test-web.sh [--site DIR] [--shots DIR] [--only frames,live,errors]
#                       [--webgl mesa|swiftshader] [NATIVE_BUILD_DIR]
#
# --site DIR      check an already built page instead of running ./build-web.sh
# --shots DIR     also save pictures of the page there: the chooser, the start
#                 button, the loading bar, the live canvas, and three moments
#                 with the page's frame left of the native one
# --webgl swiftshader  the page's WebGL through Chromium's SwiftShader instead
#                 (its frames differ more; see BOUND_PERCENT in web_checks.py)
# NATIVE_BUILD_DIR  a build folder holding vexilor; by default the release
#                 build in build/ (./run.sh's), built here when needed
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
started=$SECONDS

site=
shots=
only=frames,live,errors
webgl=mesa
native_dir=
while [ $# -gt 0 ]; do
  case "$1" in
    --site) site=${2:?--site needs a folder}; shift 2 ;;
    --shots) shots=${2:?--shots needs a folder}; shift 2 ;;
    --only) only=${2:?--only needs a list}; shift 2 ;;
    --webgl) webgl=${2:?--webgl needs mesa or swiftshader}; shift 2 ;;
    -h | --help) sed -n '2,/^set -/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "test-web: unknown option $1 (see $0 --help)" >&2; exit 2 ;;
    *) native_dir=$1; shift ;;
  esac
done

say() { echo "test-web: $*"; }
for tool in /usr/bin/chromium python3; do
  command -v "$tool" >/dev/null || { say "$tool is missing (apt-get install ${VEXILOR_WEB_TEST_PACKAGES[*]})" >&2; exit 1; }
done

# The checker's own PNG reader and comparison first: a fault there would
# judge every frame wrongly.
if ! unit=$(python3 -m unittest discover -s tests/web -p '*_test.py' 2>&1); then
  echo "$unit"
  say "FAILED: the checker's own tests (tests/web/*_test.py)" >&2
  exit 1
fi
say "the checker's PNG reader and comparison: $(echo "$unit" | grep -E '^Ran ')"

if [ -z "$site" ]; then
  ./build-web.sh
  site=build-web/vexilor
fi
web_built=$SECONDS

if [ -z "$native_dir" ]; then
  native_dir=build
  mkdir -p build
  if ! cmake --preset release >build/configure.log 2>&1; then
    tail -40 build/configure.log
    say "configuring the release build failed; its log: build/configure.log" >&2
    exit 1
  fi
  vexilor_build_with_progress release build/build.log -j "${VEXILOR_JOBS:-$(nproc)}"
fi
native_built=$SECONDS

work=$(mktemp -d "${TMPDIR:-/tmp}/vexilor-web-XXXXXX")
status=0
# The whole check under one limit, so that a hang fails the stage rather than
# CI; each wait inside has its own, shorter one.
timeout -s TERM 1800 python3 tests/web/web_checks.py --site "$site" --native "$native_dir/vexilor" \
  --timeline src/sequencer/timeline.cpp --work "$work" --only "$only" --webgl "$webgl" ${shots:+--shots "$shots"} || status=$?
[ "$status" -eq 124 ] && say "the checks ran out of their 30 minutes" >&2

say "page built in $((web_built - started)) s, native build in $((native_built - web_built)) s," \
  "browser checks in $((SECONDS - native_built)) s"
if [ "$status" -ne 0 ]; then
  rm -rf "$work/profile"
  say "FAILED (the checks above say which; the frames are kept in $work)" >&2
  exit "$status"
fi
rm -rf "$work"
say "passed"
