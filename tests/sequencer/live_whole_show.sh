#!/bin/sh
# The whole show live in a window under Xvfb, from its start to its own end:
# exit code 0, no OpenGL error in any frame, and it lasts at least MIN_SECONDS
# (the song's 195.5 s from the start: it must not end early).
# Usage: live_whole_show.sh VEXILOR MIN_SECONDS [extra flags...]
set -u
binary=$1
minimum=$2
shift 2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
began=$(date +%s)
VEXILOR_CHECK_GL=1 VEXILOR_NO_MESSAGE_BOXES=1 \
    xvfb-run -a -s "-screen 0 1024x768x24" "$binary" --windowed "$@" 2>"$log"
code=$?
elapsed=$(( $(date +%s) - began ))
cat "$log" >&2
if [ "$code" -ne 0 ]; then
    echo "the show ended with exit code $code"
    exit 1
fi
if grep -q "OpenGL error" "$log"; then
    echo "the show raised OpenGL errors"
    exit 1
fi
if [ "$elapsed" -lt "$minimum" ]; then
    echo "the show ended after $elapsed s, before $minimum s"
    exit 1
fi
echo "the show ran for $elapsed s"
exit 0
