#!/usr/bin/env bash
# The live window against the offline frames, on a 1920x1080 Xvfb: for each
# vexilor given (the first is "after", any others the references), in turn
# round after round so that a drift of the machine's speed falls on all alike:
#   --bench-live through START..END in an 800x600 window (--mode 8), at
#     1024x768 full screen (--mode 4) and full screen at the desktop's largest
#     4:3 size (--mode 9);
#   --bench-show --size 800x600 for the same segments (whole show, --every).
# Prints every run's lines prefixed with the binary's number and the round,
# then the medians over the rounds. Nothing is judged.
#
#   scripts/bench-live.sh [-r ROUNDS] [-s START] [-e END] [-m "8 4 9"] [-w EVERY] [-b N] VEXILOR [VEXILOR...]
#
# -b N runs --bench-show for the first N binaries only (0: none).
# Needs Xvfb (and openbox, started as the window manager). The default data
# pack is used (--data beside each binary unless VEXILOR_DATA is set).
set -euo pipefail

rounds=3 start=100 end=135 modes="8 4 9" every=0.1 shows=
while getopts "r:s:e:m:w:b:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    s) start=$OPTARG ;;
    e) end=$OPTARG ;;
    m) modes=$OPTARG ;;
    w) every=$OPTARG ;;
    b) shows=$OPTARG ;;
    *) echo "usage: $0 [-r ROUNDS] [-s START] [-e END] [-m MODES] [-w EVERY] [-b N] VEXILOR..." >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [options] VEXILOR [VEXILOR...]" >&2; exit 2; }
binaries=()
for b in "$@"; do binaries+=("$(realpath "$b")"); done
shows=${shows:-${#binaries[@]}}

work=$(mktemp -d)
xvfb_pid= wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number on fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# A message box would wait for a click that never comes: errors go to stderr.
export VEXILOR_NO_MESSAGE_BOXES=1

data_for() { # binary
  if [ -n "${VEXILOR_DATA:-}" ]; then echo "$VEXILOR_DATA"; else echo "$(dirname "$1")/data"; fi
}

results="$work/results"
: >"$results"
for round in $(seq "$rounds"); do
  for i in "${!binaries[@]}"; do
    bin=${binaries[$i]}
    data=$(data_for "$bin")
    for mode in $modes; do
      "$bin" --data "$data" --bench-live --mode "$mode" --start "$start" --end "$end" 2>>"$work/err" |
        grep '^live-' | sed "s/^/$i $round mode$mode /" | tee -a "$results"
    done
    [ "$i" -lt "$shows" ] || continue
    "$bin" --data "$data" --bench-show --size 800x600 --every "$every" --window 800x600 2>>"$work/err" |
      grep -E '^(segment|show) ' | sed "s/^/$i $round show /" | tee -a "$results"
  done
done

echo
echo "medians over $rounds rounds (binary: 0 = ${binaries[0]}${binaries[1]:+, 1 = ${binaries[1]}}${binaries[2]:+, 2 = ${binaries[2]}}):"
# Key: binary, run kind and the line's name; value: its median (or loading seconds).
awk '
  $4 == "live-segment" { key = $1 " " $3 " " $4 " " $5 " " $6; v[key] = v[key] " " $7 }
  $4 == "live-show"    { key = $1 " " $3 " " $4 " " $5;       v[key] = v[key] " " $6 }
  $4 == "live-loading" { key = $1 " " $3 " " $4 " " $5;       v[key] = v[key] " " $6 }
  $4 == "live-where" && $5 == "show" { key = $1 " " $3 " late% " $6; s = $8; sub("%", "", s); v[key] = v[key] " " s;
                                      key = $1 " " $3 " present " $6; v[key] = v[key] " " $10 }
  $4 == "segment"      { key = $1 " " $3 " segment " $5 " " $6;  v[key] = v[key] " " $7 }
  $4 == "show"         { key = $1 " " $3 " show " $5;            v[key] = v[key] " " $6 }
  END {
    for (key in v) {
      n = split(substr(v[key], 2), a, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      m = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      printf "%s median %.2f of %d:%s\n", key, m, n, v[key]
    }
  }' "$results" | sort -k1,1n -k2,2 -k3,3 -k4,4n
if [ -s "$work/err" ]; then
  echo
  echo "stderr of the runs (last lines):"
  tail -5 "$work/err"
fi
