"""PNG reading and writing with the standard library (zlib), and the pixel
comparison the web checks judge frames by.

Pictures are (width, height, rgb) with rgb a bytes object of width*height*3:
alpha is dropped on reading, since both the show's PNGs and the browser's
screenshots are opaque.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"

# Channels per pixel for each 8-bit colour type: grey, RGB, grey+alpha, RGBA.
CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


class PngError(Exception):
    pass


def _chunks(data):
    pos = len(SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if len(body) != length:
            raise PngError("chunk %r runs past the end of the file" % kind)
        yield kind, body
        pos += 12 + length
        if kind == b"IEND":
            return
    raise PngError("no IEND chunk")


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    if len(raw) < height * (stride + 1):
        raise PngError("image data too short: %d bytes for %dx%d" % (len(raw), width, height))
    out = bytearray(height * stride)
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        if kind == 0:
            pass
        elif kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                upleft = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], upleft)) & 255
        else:
            raise PngError("unknown filter type %d on row %d" % (kind, y))
        out[y * stride : (y + 1) * stride] = line
        prev = line
    return bytes(out)


def decode(data):
    """(width, height, rgb) of a PNG file's bytes; 8-bit, not interlaced."""
    if not data.startswith(SIGNATURE):
        raise PngError("not a PNG file")
    header = None
    idat = []
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"PLTE":
            raise PngError("palette PNGs are not read here")
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise PngError("only 8-bit non-interlaced grey/RGB(A) PNGs are read (depth %d, colour type %d)" % (depth, colour))
    bpp = CHANNELS[colour]
    pixels = _unfilter(zlib.decompress(b"".join(idat)), width, height, bpp)
    if colour == 2:
        rgb = pixels
    elif colour == 6:
        rgb = bytearray(width * height * 3)
        for c in range(3):
            rgb[c::3] = pixels[c::4]
        rgb = bytes(rgb)
    else:
        grey = pixels[::bpp]
        rgb = bytearray(width * height * 3)
        for c in range(3):
            rgb[c::3] = grey
        rgb = bytes(rgb)
    return width, height, rgb


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())


def encode(width, height, rgb):
    """An RGB PNG's bytes (filter type 0 on every row)."""
    if len(rgb) != width * height * 3:
        raise PngError("%d bytes of pixels for %dx%d" % (len(rgb), width, height))
    stride = width * 3
    raw = b"".join(b"\x00" + rgb[y * stride : (y + 1) * stride] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (
        SIGNATURE
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 6))
        + chunk(b"IEND", b"")
    )


def write(path, picture):
    with open(path, "wb") as f:
        f.write(encode(*picture))


def crop(picture, width, height):
    """The top-left width x height of a picture at least that large."""
    w, h, rgb = picture
    if w < width or h < height:
        raise PngError("a %dx%d picture has no %dx%d corner" % (w, h, width, height))
    if w == width and h == height:
        return picture
    return width, height, b"".join(rgb[y * w * 3 : (y * w + width) * 3] for y in range(height))


def side_by_side(left, right, gap=8):
    """Two pictures next to each other on a dark grey ground, tops aligned."""
    lw, lh, lrgb = left
    rw, rh, rrgb = right
    width, height = lw + gap + rw, max(lh, rh)
    out = bytearray(b"\x30" * (width * height * 3))
    for y in range(lh):
        out[y * width * 3 : (y * width + lw) * 3] = lrgb[y * lw * 3 : (y + 1) * lw * 3]
    for y in range(rh):
        start = (y * width + lw + gap) * 3
        out[start : start + rw * 3] = rrgb[y * rw * 3 : (y + 1) * rw * 3]
    return width, height, bytes(out)


def share_off(a, b, levels=2):
    """The share (0..1) of pixels where any channel of a and b differs by more
    than `levels`, and the largest difference of any channel."""
    aw, ah, argb = a
    bw, bh, brgb = b
    if (aw, ah) != (bw, bh):
        raise PngError("pictures of different sizes: %dx%d and %dx%d" % (aw, ah, bw, bh))
    off = 0
    largest = 0
    # Whole rows compared at once first: most rows of a close match are equal.
    stride = aw * 3
    for y in range(ah):
        row_a = argb[y * stride : (y + 1) * stride]
        row_b = brgb[y * stride : (y + 1) * stride]
        if row_a == row_b:
            continue
        for x in range(0, stride, 3):
            d = max(abs(row_a[x] - row_b[x]), abs(row_a[x + 1] - row_b[x + 1]), abs(row_a[x + 2] - row_b[x + 2]))
            if d > levels:
                off += 1
            if d > largest:
                largest = d
    return off / float(aw * ah), largest


def difference_map(a, b, levels=2):
    """b at a quarter of its brightness, with each pixel where a and b differ
    by more than `levels` in red (slight) to yellow (60 levels or more)."""
    aw, ah, argb = a
    bw, bh, brgb = b
    if (aw, ah) != (bw, bh):
        raise PngError("pictures of different sizes: %dx%d and %dx%d" % (aw, ah, bw, bh))
    out = bytearray(v >> 2 for v in brgb)
    for i in range(0, len(argb), 3):
        d = max(abs(argb[i] - brgb[i]), abs(argb[i + 1] - brgb[i + 1]), abs(argb[i + 2] - brgb[i + 2]))
        if d > levels:
            out[i : i + 3] = bytes((255, min(255, d * 4), 0))
    return aw, ah, bytes(out)


def distinct_colours(picture, cap=100000):
    """How many different colours a picture holds (counted up to cap)."""
    _, _, rgb = picture
    seen = set()
    for i in range(0, len(rgb), 3):
        seen.add(rgb[i : i + 3])
        if len(seen) >= cap:
            break
    return len(seen)
