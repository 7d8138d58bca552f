#!/usr/bin/env bash
# The show drawn through the GL layer over OpenGL ES 3.0 (the web build's GL,
# here Mesa's llvmpipe through EGL) against the same show on desktop OpenGL:
# builds the release and gles presets (-j2), renders --render-frame at each
# moment at 640x480 with both, and prints, per moment, the share of pixels
# whose largest channel difference exceeds 2 levels. Fails when a moment's
# share is above the bound (default 1 %).
#
#   scripts/check-gles.sh [-b BOUND_PERCENT] [-k FOLDER] [MOMENT...]
#
# -k keeps the frames (FOLDER/gl-T.png, FOLDER/es-T.png) for a look.
set -euo pipefail
cd "$(dirname "$0")/.."

bound=1.0 keep=
while getopts "b:k:" opt; do
  case $opt in
  b) bound=$OPTARG ;;
  k) keep=$OPTARG ;;
  *) echo "usage: $0 [-b BOUND_PERCENT] [-k FOLDER] [MOMENT...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
moments=("$@")
[ ${#moments[@]} -gt 0 ] || moments=(0.5 15 30.72 45.3 65 75.25 86 95.5 110.1 119.9 128.7 138.2 150.05 170.3 190 195.4)

for preset in release gles; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j2 >/dev/null
done

frames=${keep:-$(mktemp -d "${TMPDIR:-/tmp}/vexilor-gles-XXXXXX")}
mkdir -p "$frames"
[ -n "$keep" ] || trap 'rm -rf "$frames"' EXIT
for t in "${moments[@]}"; do
  ./build/vexilor --render-frame "$t" --out "$frames/gl-$t.png" --size 640x480 >/dev/null
  ./build-gles/vexilor --render-frame "$t" --out "$frames/es-$t.png" --size 640x480 >/dev/null
done

python3 - "$bound" "$frames" "${moments[@]}" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows

bound, folder, moments = float(sys.argv[1]), sys.argv[2], sys.argv[3:]
failed = []
print(f"{'moment':>8}  {'off > 2':>8}  {'largest':>7}")
for t in moments:
    w1, h1, c1, gl = read_png(f"{folder}/gl-{t}.png")
    w2, h2, c2, es = read_png(f"{folder}/es-{t}.png")
    if (w1, h1) != (w2, h2):
        sys.exit(f"{t}: sizes differ")
    off = largest = 0
    for a, b in zip(gl, es):
        for x in range(w1):
            d = max(abs(a[x * c1 + k] - b[x * c2 + k]) for k in range(3))
            if d > 2:
                off += 1
            if d > largest:
                largest = d
    share = 100.0 * off / (w1 * h1)
    print(f"{t:>8}  {share:7.3f}%  {largest:7d}")
    if share > bound:
        failed.append(t)
if failed:
    sys.exit(f"above {bound} % at: {' '.join(failed)}")
print(f"every moment within {bound} %")
PY
