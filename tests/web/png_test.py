"""The web checks' own PNG reader and pixel comparison, against pictures made
here: every row filter PNG allows, every 8-bit colour type, the comparison's
threshold on both sides, and files that are not what they claim.

  python3 -m unittest discover -s tests/web -p '*_test.py'
"""

import os
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import png  # noqa: E402


def picture(width, height):
    """A small picture with gradients and a hard edge, so every filter has work."""
    rgb = bytearray()
    for y in range(height):
        for x in range(width):
            rgb += bytes(((x * 37 + y * 11) & 255, (255 - x * 23) & 255, 250 if x > width // 2 else y * 40 & 255))
    return width, height, bytes(rgb)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered_png(width, height, pixels, colour, bpp, filters):
    """A PNG written with the given filter on each row (forward filtering, as
    an encoder does it), split over two IDAT chunks."""
    stride = width * bpp
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        line = pixels[y * stride : (y + 1) * stride]
        kind = filters[y % len(filters)]
        out = bytearray()
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = prev[i]
            upleft = prev[i - bpp] if i >= bpp else 0
            predictor = [0, left, up, (left + up) // 2, paeth(left, up, upleft)][kind]
            out.append((line[i] - predictor) & 255)
        raw += bytes([kind]) + out
        prev = line
    data = zlib.compress(bytes(raw))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    half = len(data) // 2
    return (
        png.SIGNATURE
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
        + chunk(b"IDAT", data[:half])
        + chunk(b"IDAT", data[half:])
        + chunk(b"IEND", b"")
    )


class PngReading(unittest.TestCase):
    def test_every_filter_and_colour_type_reads_back_the_pixels(self):
        width, height, rgb = picture(7, 10)
        alpha = bytes((x * 13) & 255 for x in range(width * height))
        grey = bytes(rgb[0::3])
        rgba = bytearray()
        grey_alpha = bytearray()
        for i in range(width * height):
            rgba += rgb[i * 3 : i * 3 + 3] + alpha[i : i + 1]
            grey_alpha += grey[i : i + 1] + alpha[i : i + 1]
        grey_rgb = bytes(v for g in grey for v in (g, g, g))
        cases = [
            ("RGB", 2, 3, rgb, rgb),
            ("RGBA", 6, 4, bytes(rgba), rgb),
            ("grey", 0, 1, grey, grey_rgb),
            ("grey and alpha", 4, 2, bytes(grey_alpha), grey_rgb),
        ]
        for name, colour, bpp, pixels, wanted in cases:
            for filters in ([0], [1], [2], [3], [4], [0, 1, 2, 3, 4]):
                with self.subTest(colour=name, filters=filters):
                    data = filtered_png(width, height, pixels, colour, bpp, filters)
                    self.assertEqual(png.decode(data), (width, height, wanted))

    def test_written_pictures_read_back(self):
        for size in ((1, 1), (5, 3), (64, 2)):
            with self.subTest(size=size):
                original = picture(*size)
                self.assertEqual(png.decode(png.encode(*original)), original)

    def test_bad_files_are_refused_with_a_reason(self):
        good = png.encode(*picture(4, 4))
        ihdr_at = len(png.SIGNATURE) + 8
        sixteen_bit = bytearray(good)
        sixteen_bit[ihdr_at + 8] = 16
        cases = [
            ("not a PNG", b"GIF89a" + good[6:], "not a PNG"),
            ("cut short", good[:50], "past the end"),
            ("no IEND", good[:-12], "no IEND"),
            ("16 bits", bytes(sixteen_bit), "only 8-bit"),
        ]
        for name, data, reason in cases:
            with self.subTest(name):
                with self.assertRaises(png.PngError) as caught:
                    png.decode(data)
                self.assertIn(reason, str(caught.exception))
        # A row whose filter byte is 5.
        raw = zlib.compress(b"\x05" + bytes(6))
        body = struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0)

        def chunk(kind, content):
            return struct.pack(">I", len(content)) + kind + content + struct.pack(">I", zlib.crc32(kind + content))

        data = png.SIGNATURE + chunk(b"IHDR", body) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")
        with self.assertRaisesRegex(png.PngError, "unknown filter type 5"):
            png.decode(data)


class Comparison(unittest.TestCase):
    def changed(self, base, changes):
        """base with (x, y, channel, delta) added to its pixels."""
        width, height, rgb = base
        out = bytearray(rgb)
        for x, y, channel, delta in changes:
            out[(y * width + x) * 3 + channel] += delta
        return width, height, bytes(out)

    def test_share_of_pixels_off_by_more_than_the_levels(self):
        # Mid-grey levels, so that every change below stays within 0..255.
        base = (10, 10, bytes(100 + (i * 7) % 50 for i in range(300)))
        cases = [
            ("identical", [], 0.0, 0),
            ("two levels off, either way", [(1, 1, 0, 2), (9, 9, 2, -2)], 0.0, 2),
            ("three levels off", [(4, 7, 1, 3)], 0.01, 3),
            ("two channels of one pixel", [(4, 7, 1, -3), (4, 7, 2, 40)], 0.01, 40),
            ("two pixels", [(0, 0, 0, 40), (9, 0, 2, -5), (3, 3, 1, 1)], 0.02, 40),
        ]
        for name, changes, share, largest in cases:
            with self.subTest(name):
                other = self.changed(base, changes)
                self.assertEqual(png.share_off(base, other, 2), (share, largest))
                self.assertEqual(png.share_off(other, base, 2), (share, largest))

    def test_difference_map_marks_the_pixels_off(self):
        base = (3, 1, bytes([100, 100, 100, 200, 40, 0, 8, 8, 8]))
        other = self.changed(base, [(1, 0, 1, 3), (2, 0, 0, 2)])
        self.assertEqual(png.difference_map(other, base)[2], bytes([25, 25, 25, 255, 12, 0, 2, 2, 2]))
        self.assertEqual(png.difference_map(other, other)[2], bytes(v >> 2 for v in other[2]))
        with self.assertRaisesRegex(png.PngError, "different sizes"):
            png.difference_map(picture(4, 4), picture(4, 5))

    def test_sizes_must_match(self):
        with self.assertRaisesRegex(png.PngError, "different sizes"):
            png.share_off(picture(4, 4), picture(4, 5))

    def test_crop_and_side_by_side_place_the_pixels(self):
        left, right = picture(4, 3), picture(2, 5)
        width, height, rgb = png.side_by_side(left, right, gap=1)
        self.assertEqual((width, height), (7, 5))
        self.assertEqual(png.crop((width, height, rgb), 4, 3), left)
        for y in range(5):
            self.assertEqual(rgb[(y * 7 + 5) * 3 : (y * 7 + 7) * 3], right[2][y * 6 : (y + 1) * 6])
        self.assertEqual(rgb[(4 * 7) * 3 : (4 * 7 + 5) * 3], b"\x30" * 15)
        with self.assertRaises(png.PngError):
            png.crop(left, 5, 3)

    def test_distinct_colours(self):
        self.assertEqual(png.distinct_colours((3, 1, b"\x00" * 9)), 1)
        self.assertEqual(png.distinct_colours((3, 1, b"\x00\x00\x00\x01\x00\x00\x00\x00\x01")), 3)


if __name__ == "__main__":
    unittest.main()
