#!/bin/sh
# The whole show live in a window under Xvfb, from its start to its own end:
# exit code 0, no OpenGL error in any frame, and at least MIN_SECONDS from the
# show's "playing" line to its "ended" line (the song's 195.5 s from the start:
# it must not end early; the loading before play does not count).
# Usage: live_whole_show.sh VEXILOR MIN_SECONDS [extra flags...]
set -u
binary=$1
minimum=$2
shift 2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# Each report line the show prints, stamped with the time it arrived.
{
    VEXILOR_CHECK_GL=1 VEXILOR_NO_MESSAGE_BOXES=1 VEXILOR_REPORT_MODE=1 \
        xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$binary" --windowed "$@" 2>"$folder/errors"
    echo $? >"$folder/code"
} | while IFS= read -r line; do
    echo "$(date +%s.%N) $line"
done >"$folder/lines"
code=$(cat "$folder/code")
cat "$folder/errors" >&2
if [ "$code" -ne 0 ]; then
    echo "the show ended with exit code $code"
    exit 1
fi
if grep -q "OpenGL error" "$folder/errors"; then
    echo "the show raised OpenGL errors"
    exit 1
fi
playing=$(awk '$2 == "playing" { print $1; exit }' "$folder/lines")
ended=$(awk '$2 == "ended" { print $1; exit }' "$folder/lines")
if [ -z "$playing" ] || [ -z "$ended" ]; then
    echo "the show did not report both its play and its end:"
    cat "$folder/lines"
    exit 1
fi
elapsed=$(awk -v a="$playing" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')
if awk -v e="$elapsed" -v m="$minimum" 'BEGIN { exit !(e < m) }'; then
    echo "the show played for $elapsed s, before $minimum s"
    exit 1
fi
echo "the show played for $elapsed s"
exit 0
