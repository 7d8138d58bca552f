#include <gtest/gtest.h>

#include <string>

#include "loader/tga_decoder.h"
#include "support/test_files.h"

namespace {
struct Outcome {
    bool ok = false;
    std::string text, caption;
    TgaImage image;
};

Outcome Decode(const Bytes& bytes)
{
    Outcome out;
    TgaFailure failure;
    out.ok = DecodeTga(bytes.data(), bytes.size(), out.image, &failure);
    if (!out.ok) out.text = failure.text, out.caption = failure.caption;
    return out;
}

Bytes WithType(uint8_t offset, uint8_t value)
{
    Bytes b = Concat(TgaHeader(2, 1, 1, 24), {1, 2, 3});
    b[offset] = value;
    return b;
}

Bytes Prefix(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

struct FailureCase {
    const char* name;
    Bytes bytes;
    const char* text;
    const char* caption;
};

// Run-length 2 x 2, 24-bit: the packets after the header are given.
Bytes Rle2x2(const Bytes& packets)
{
    return Concat(TgaHeader(10, 2, 2, 24), packets);
}
}

TEST(TgaDecoder, EachFailureHasItsOwnMessageAndLeavesNoPixels)
{
    const FailureCase cases[] = {
        {"empty file", {}, "Could not read file header", "ERROR"},
        {"11 bytes", Bytes(11, 0), "Could not read file header", "ERROR"},
        {"type 3", WithType(2, 3), "TGA file be type 2 or type 10 ", "Invalid Image"},
        {"image id", WithType(0, 1), "TGA file be type 2 or type 10 ", "Invalid Image"},
        {"colour map", WithType(1, 1), "TGA file be type 2 or type 10 ", "Invalid Image"},
        {"x origin", WithType(8, 5), "TGA file be type 2 or type 10 ", "Invalid Image"},
        {"header only", Prefix(TgaHeader(2, 1, 1, 24), 12), "Could not read info header", "ERROR"},
        {"info header short", Prefix(TgaHeader(10, 1, 1, 24), 17), "Could not read info header", "ERROR"},
        {"width 0", TgaHeader(2, 0, 1, 24), "Invalid texture information", "ERROR"},
        {"height 0", TgaHeader(10, 1, 0, 32), "Invalid texture information", "ERROR"},
        {"16 bits", TgaHeader(2, 1, 1, 16), "Invalid texture information", "ERROR"},
        {"8 bits", TgaHeader(10, 1, 1, 8), "Invalid texture information", "ERROR"},
        {"raw block short", Concat(TgaHeader(2, 2, 1, 24), {1, 2, 3, 4, 5}), "Could not read image data", "ERROR"},
        // Far more pixels claimed than the file holds: refused before any allocation.
        {"raw huge claim", Concat(TgaHeader(2, 65535, 65535, 32), Bytes(64, 7)), "Could not read image data", "ERROR"},
        {"rle ends between packets", Rle2x2({0x81, 1, 2, 3}), "Could not read RLE header", "ERROR"},
        {"rle raw pixel short", Rle2x2({0x02, 1, 2, 3, 4, 5, 6, 7}), "Could not read image data", "ERROR"},
        {"rle run pixel short", Rle2x2({0x80, 1, 2, 3, 0x80, 1, 2}), "Could not read from file", "ERROR"},
        {"rle run overruns", Rle2x2({0x82, 1, 2, 3, 0x81, 4, 5, 6}), "Too many pixels read", "ERROR"},
        {"rle raw overruns", Rle2x2({0x04, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}), "Too many pixels read",
         "ERROR"},
        {"rle huge claim", Concat(TgaHeader(10, 65535, 65535, 32), {0xff, 1, 2, 3, 4}), "Could not read RLE header",
         "ERROR"},
    };
    for (const FailureCase& c : cases) {
        const Outcome out = Decode(c.bytes);
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.caption, c.caption) << c.name;
        EXPECT_TRUE(out.image.pixels.empty()) << c.name;
    }
}

TEST(TgaDecoder, UncompressedBecomesRgbInFileRowOrderIgnoringTrailingBytes)
{
    // Two rows of two pixels, stored blue, green, red; then junk after the image.
    const Bytes file = Concat(TgaHeader(2, 2, 2, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xee, 0xee, 0xee});
    const Outcome out = Decode(file);
    ASSERT_TRUE(out.ok) << out.text;
    EXPECT_EQ(out.image.width, 2u);
    EXPECT_EQ(out.image.height, 2u);
    EXPECT_EQ(out.image.bitsPerPixel, 24u);
    EXPECT_EQ(out.image.pixelFormat, TgaFormatRgb);
    EXPECT_EQ(out.image.pixels, Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(TgaDecoder, ThirtyTwoBitKeepsAlphaRawAndRunLength)
{
    const Outcome raw = Decode(Concat(TgaHeader(2, 1, 2, 32), {10, 20, 30, 40, 50, 60, 70, 80}));
    ASSERT_TRUE(raw.ok) << raw.text;
    EXPECT_EQ(raw.image.pixelFormat, TgaFormatRgba);
    EXPECT_EQ(raw.image.pixels, Bytes({30, 20, 10, 40, 70, 60, 50, 80}));

    // A run of 3, then a raw packet of 2.
    const Outcome rle = Decode(Concat(TgaHeader(10, 5, 1, 32), {0x82, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_TRUE(rle.ok) << rle.text;
    EXPECT_EQ(rle.image.pixels, Bytes({3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));
}

TEST(TgaDecoder, RunLengthPacketsRunAcrossRowEndsAndStopAtTheLastPixel)
{
    // 3 x 2, 24-bit: raw 2, run 3 (crossing the row end), raw 1; trailing junk unread.
    const Bytes file =
        Concat(TgaHeader(10, 3, 2, 24), {0x01, 1, 1, 1, 2, 2, 2, 0x82, 3, 3, 3, 0x00, 4, 4, 4, 0x85, 9, 9, 9});
    const Outcome out = Decode(file);
    ASSERT_TRUE(out.ok) << out.text;
    EXPECT_EQ(out.image.pixels, Bytes({1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4}));
}

// A reader that stops at TgaBytesNeeded has every byte decoding needs, and no
// more than the longest such picture: a raw picture and run-length data at its
// longest (every pixel a raw packet of its own) decode from exactly that many
// bytes and not from one fewer. Given less than the header, it asks for the header.
TEST(TgaDecoder, BytesNeededBoundsWhatDecodingReads)
{
    Bytes ownPackets;
    for (uint8_t pixel = 0; pixel < 8; ++pixel) ownPackets.insert(ownPackets.end(), {0x00, pixel, 2, 3, 255});
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"raw, 24-bit", Concat(TgaHeader(2, 4, 2, 24), Bytes(4 * 2 * 3, 7))},
        {"run-length, 32-bit, every pixel a packet", Concat(TgaHeader(10, 4, 2, 32), ownPackets)},
    };
    for (const auto& c : cases) {
        const uint64_t needed = TgaBytesNeeded(c.file.data(), c.file.size());
        EXPECT_EQ(needed, c.file.size()) << c.what;
        EXPECT_TRUE(Decode(Bytes(c.file.begin(), c.file.begin() + long(needed))).ok) << c.what;
        EXPECT_FALSE(Decode(Bytes(c.file.begin(), c.file.begin() + long(needed) - 1)).ok) << c.what;
        EXPECT_EQ(TgaBytesNeeded(c.file.data(), 5), 18u) << c.what;
    }
}
