// Checks the generated data pack in the build tree: file headers, picture
// layout, the block model's geometry and the song's tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/song_decoder.h"

namespace {

// Reads the whole named file from the build tree's data folder as raw bytes; a file that cannot be
// opened yields an empty vector, which the decoders and size checks below then reject.
std::vector<uint8_t> ReadPackFile(const std::string& name)
{
    std::ifstream in(std::string(VEXILOR_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// After a successful decode, rgb holds width * height * 3 bytes whether the file had 24 or 32
// bits, type is 2 or 10, and bits is 24 or 32.
struct Decoded {
    int width = 0, height = 0, bits = 0, type = 0;
    std::vector<uint8_t> rgb; // rows in file order, 3 bytes a pixel
};

// An independent reader of the subset the show accepts; fails on anything else.
bool DecodeTga(const std::vector<uint8_t>& file, Decoded* out, std::string* why)
{
    // The first 12 header bytes must match one of these exactly; only the type byte differs, so an
    // ID field, a colour map or a nonzero origin fails the compare.
    static const uint8_t type2[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const uint8_t type10[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Each failure uses a comma expression that sets the reason and returns false in one
    // statement.
    if (file.size() < 18) return *why = "short header", false;
    const bool rle = std::memcmp(file.data(), type10, 12) == 0;
    if (!rle && std::memcmp(file.data(), type2, 12) != 0)
        return *why = "header is not type 2 or 10 with origin 0", false;
    out->type = rle ? 10 : 2;
    // Width and height are little-endian 16-bit fields; for example, bytes 0x00 0x01 give 256.
    out->width = file[12] | file[13] << 8;
    out->height = file[14] | file[15] << 8;
    out->bits = file[16];
    if (out->bits != 24 && out->bits != 32) return *why = "depth", false;
    const size_t bytes = static_cast<size_t>(out->bits / 8), count = static_cast<size_t>(out->width) * out->height;
    size_t at = 18;
    // Pixels are stored blue, green, red (then alpha at 32 bits); take reorders the first three
    // into red, green, blue and drops alpha.
    auto take = [&](size_t from) {
        out->rgb.push_back(file[from + 2]);
        out->rgb.push_back(file[from + 1]);
        out->rgb.push_back(file[from]);
    };
    if (!rle) {
        // An uncompressed file must be exactly header plus pixels, so any trailing bytes fail;
        // 256x256 at 24 bits must be 18 + 196608 = 196626 bytes.
        if (file.size() != at + count * bytes) return *why = "pixel block size", false;
        for (size_t i = 0; i < count; ++i) take(at + i * bytes);
        return true;
    }
    size_t produced = 0;
    // A packet byte below 128 starts a raw packet of h + 1 pixels that follow it; from 128 up it
    // starts a run of h - 127 copies of the single pixel after it, so 131 gives 4 copies from one
    // pixel's bytes.
    while (produced < count) {
        if (at >= file.size()) return *why = "packets end early", false;
        const uint8_t h = file[at++];
        const size_t n = h < 128 ? h + 1u : h - 127u;
        // Both checks come before any read, so a packet that overruns the pixel count or the file
        // is reported instead of indexing past the vector.
        if (produced + n > count) return *why = "packets run past the image", false;
        if (at + (h < 128 ? n : 1) * bytes > file.size()) return *why = "packet data cut short", false;
        for (size_t k = 0; k < n; ++k) take(h < 128 ? at + k * bytes : at);
        at += (h < 128 ? n : 1) * bytes;
        produced += n;
    }
    // Even with every pixel produced, leftover bytes after the last packet fail the decode.
    if (at != file.size()) return *why = "bytes after the last packet", false;
    return true;
}

// Zero-pads to two digits, so 1 gives "01.tga" and 28 gives "28.tga".
std::string PictureName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "%02d.tga", n);
    return name;
}

bool PowerOfTwo(int v)
{
    // v & (v - 1) clears the lowest set bit, leaving zero only for a single bit: 256 & 255 is 0,
    // while 384 & 383 is 256; v > 0 keeps 0 out.
    return v > 0 && (v & (v - 1)) == 0;
}

// Mean absolute difference per colour byte between rows a and b, from 0 to 255; the bytes are
// promoted to int, so the subtraction can go negative before std::abs.
double RowDifference(const Decoded& d, int a, int b)
{
    double sum = 0;
    const size_t stride = static_cast<size_t>(d.width) * 3;
    for (size_t i = 0; i < stride; ++i)
        sum += std::abs(d.rgb[static_cast<size_t>(a) * stride + i] - d.rgb[static_cast<size_t>(b) * stride + i]);
    return sum / stride;
}

TEST(DataPackPictures, AllTwentyEightDecodeWithPowerOfTwoSizesAndCoverBothFormats)
{
    // seen is indexed by [run-length coded][32 bits], so all four of its entries are set only if
    // the pack uses every type and depth between them.
    bool seen[2][2] = {};
    for (int n = 1; n <= 28; ++n) {
        SCOPED_TRACE(PictureName(n));
        Decoded d;
        std::string why;
        ASSERT_TRUE(DecodeTga(ReadPackFile(PictureName(n)), &d, &why)) << why;
        EXPECT_TRUE(PowerOfTwo(d.width) && PowerOfTwo(d.height)) << d.width << "x" << d.height;
        EXPECT_GE(d.width, 256);
        // At least one colour byte above 200 shows the picture is not dark throughout.
        EXPECT_GT(*std::max_element(d.rgb.begin(), d.rgb.end()), 200) << "picture is dark throughout";
        seen[d.type == 10][d.bits == 32] = true;
    }
    EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]) << "every type and depth should be exercised";
}

// Under the screen blend black is transparent: overlays are light on black.
TEST(DataPackPictures, ScreenOverlaysAreLightOnBlack)
{
    for (int n : {2, 5, 6, 10, 11, 12, 13, 14, 16, 17, 19, 23, 24, 25, 26, 27, 28}) {
        SCOPED_TRACE(PictureName(n));
        Decoded d;
        std::string why;
        ASSERT_TRUE(DecodeTga(ReadPackFile(PictureName(n)), &d, &why)) << why;
        size_t dark = 0;
        // A pixel counts as black when its brightest channel is under 16; the bound below is half
        // the pixel count.
        for (size_t i = 0; i < d.rgb.size(); i += 3) dark += std::max({d.rgb[i], d.rgb[i + 1], d.rgb[i + 2]}) < 16;
        EXPECT_GT(dark, d.rgb.size() / 3 / 2) << "less than half of the picture is black";
    }
}

// Image 09 scrolls vertically and is projected onto the blocks: its bottom
// and top rows must meet without a seam, while the picture itself varies.
TEST(DataPackPictures, ScrollPictureTilesVertically)
{
    Decoded d;
    std::string why;
    ASSERT_TRUE(DecodeTga(ReadPackFile("09.tga"), &d, &why)) << why;
    // The seam (first against last row) may exceed the difference between rows 0 and 1 by at most
    // 6, while some row must differ from row 0 by more than 40, so a flat picture cannot pass.
    const double seam = RowDifference(d, 0, d.height - 1);
    const double neighbours = RowDifference(d, 0, 1);
    double largest = 0;
    for (int y = 1; y < d.height; ++y) largest = std::max(largest, RowDifference(d, 0, y));
    EXPECT_GT(largest, 40.0) << "picture has no vertical structure";
    EXPECT_LT(seam, neighbours + 6.0) << "seam " << seam << " vs neighbouring rows " << neighbours;
}

// The first row stored is drawn at the bottom of the screen: picture 22's
// lit grid floor must come first in the file and its dark sky last.
TEST(DataPackPictures, RowsAreStoredBottomUp)
{
    Decoded d;
    std::string why;
    ASSERT_TRUE(DecodeTga(ReadPackFile("22.tga"), &d, &why)) << why;
    // Averages every colour byte in rows [from, below) in file order.
    auto meanOfRows = [&](int from, int below) {
        double sum = 0;
        const size_t stride = static_cast<size_t>(d.width) * 3;
        for (size_t i = static_cast<size_t>(from) * stride; i < static_cast<size_t>(below) * stride; ++i)
            sum += d.rgb[i];
        return sum / ((below - from) * stride);
    };
    // For a height of 256 this compares rows 0 to 31 with rows 224 to 255; the first eighth must
    // be more than three times as bright.
    EXPECT_GT(meanOfRows(0, d.height / 8), 3 * meanOfRows(d.height * 7 / 8, d.height));
}

// Copies four bytes into an int32 in the host's byte order; memcpy avoids an unaligned read.
int32_t Word(const std::vector<uint8_t>& f, size_t at)
{
    int32_t v;
    std::memcpy(&v, &f[at], 4);
    return v;
}

TEST(DataPackModel, BlockIsAValidMd2CubeAboutThreeToFourUnitsAcross)
{
    const std::vector<uint8_t> f = ReadPackFile("block1.md2");
    ASSERT_GE(f.size(), 68u);
    EXPECT_EQ(0, std::memcmp(f.data(), "IDP2", 4));
    // These are fields of the MD2 header: magic, version 8, frame size, vertex count, command
    // count, frame count and the frame and command offsets; each frame is 40 bytes of scale,
    // translate and name, then 4 bytes per vertex.
    EXPECT_EQ(8, Word(f, 4));
    const int32_t frameSize = Word(f, 16), vertexCount = Word(f, 24), commandCount = Word(f, 36);
    const int32_t frameCount = Word(f, 40), framesOffset = Word(f, 56), commandsOffset = Word(f, 60);
    ASSERT_GE(frameCount, 1);
    ASSERT_EQ(frameSize, 40 + 4 * vertexCount);
    ASSERT_LE(static_cast<size_t>(framesOffset) + static_cast<size_t>(frameSize) * frameCount, f.size());
    ASSERT_LE(static_cast<size_t>(commandsOffset) + 4u * static_cast<size_t>(commandCount), f.size());

    float scale[3], translate[3];
    std::memcpy(scale, &f[static_cast<size_t>(framesOffset)], 12);
    std::memcpy(translate, &f[static_cast<size_t>(framesOffset) + 12], 12);
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};

    // Each GL command starts with a count n (positive for a strip, negative for a fan, 0 to end),
    // followed by three words per vertex, the third being the vertex index.
    size_t word = 0;
    int strips = 0, fans = 0;
    bool ended = false;
    while (word < static_cast<size_t>(commandCount)) {
        const int32_t n = Word(f, static_cast<size_t>(commandsOffset) + 4 * word++);
        if (n == 0) {
            ended = true;
            break;
        }
        (n > 0 ? strips : fans)++;
        ASSERT_GE(std::abs(n), 3);
        // Checks that all the vertices' words fit inside the list before any are read.
        ASSERT_LE(word + 3u * static_cast<size_t>(std::abs(n)), static_cast<size_t>(commandCount));
        for (int k = 0; k < std::abs(n); ++k) {
            const int32_t v = Word(f, static_cast<size_t>(commandsOffset) + 4 * (word + 2));
            word += 3;
            ASSERT_GE(v, 0);
            ASSERT_LT(v, vertexCount);
            // Only the first frame is measured; each packed byte is scaled, translated and divided
            // by 20 before the size checks.
            const uint8_t* b = &f[static_cast<size_t>(framesOffset) + 40 + 4 * static_cast<size_t>(v)];
            for (int a = 0; a < 3; ++a) {
                const float p = (b[a] * scale[a] + translate[a]) / 20.0f;
                low[a] = std::min(low[a], p);
                high[a] = std::max(high[a], p);
            }
        }
    }
    EXPECT_TRUE(ended) << "command list has no closing 0";
    // Requiring the closing 0 to be the last word rejects trailing words in the command list.
    EXPECT_EQ(word, static_cast<size_t>(commandCount)) << "the closing 0 is the last word";
    EXPECT_GT(strips, 0);
    EXPECT_GT(fans, 0);
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(high[a] - low[a], 3.0f) << "axis " << a;
        EXPECT_LE(high[a] - low[a], 4.0f) << "axis " << a;
        // A centred axis has high and low of opposite sign, such as -1.75 and 1.75, so their sum
        // is near zero.
        EXPECT_NEAR(high[a] + low[a], 0.0f, 0.1f) << "block is centred on its origin";
    }
}

// A gapless decoder needs the LAME tag in the first frame to remove the
// encoder's delay and padding; without it every cut would shift.
TEST(DataPackSong, Mp3StartsWithAFrameCarryingTheLameTag)
{
    const std::vector<uint8_t> f = ReadPackFile("song.mp3");
    ASSERT_GT(f.size(), 1000000u);
    // A leading 0xff and three set bits in the next byte are the frame sync, so the file must
    // begin with a frame rather than an ID3 tag.
    ASSERT_EQ(0xff, f[0]);
    ASSERT_EQ(0xe0, f[1] & 0xe0) << "no frame sync at the start (no ID3 tag expected)";
    const int versionBits = (f[1] >> 3) & 3, rateIndex = (f[2] >> 2) & 3;
    EXPECT_EQ(3, versionBits) << "MPEG-1";
    EXPECT_EQ(0, rateIndex) << "44.1 kHz";
    // Channel mode 3 in the top two bits of the fourth byte would be mono.
    EXPECT_NE(3, f[3] >> 6) << "stereo";
    const std::string head(f.begin(), f.begin() + 400);
    const bool tag = head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos;
    EXPECT_TRUE(tag);
    EXPECT_NE(std::string::npos, head.find("LAME"));
}

class DataPackSongAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Decodes the song once for the whole suite; the result and error stay in statics, and
        // each test asserts decoded before using them.
        decoded = DecodeSong(std::string(VEXILOR_TEST_DATA_DIR) + "/song.mp3", &song, &error);
    }
    // Largest left-channel sample in [from, to) seconds, 0..1: what the show
    // reads as its sound level.
    static double LeftPeak(double from, double to)
    {
        int peak = 0;
        // Samples are interleaved stereo, so frame i's left sample is at index i * 2; times become
        // frame indices at 44100 a second, and the end is clamped to the song's length.
        const size_t last = std::min(song.frames(), static_cast<size_t>(to * 44100));
        for (size_t i = static_cast<size_t>(from * 44100); i < last; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(song.samples[i * 2])));
        return peak / 32768.0;
    }
    static double MeanPeak(double from, double to)
    {
        double sum = 0;
        int windows = 0;
        // Averages the left peaks of consecutive 20 ms windows; 30.72 to 32.64 seconds gives about
        // 96 windows.
        for (double t = from; t + 0.02 <= to; t += 0.02, ++windows) sum += LeftPeak(t, t + 0.02);
        return sum / windows;
    }
    static SongPcm song;
    static bool decoded;
    static std::string error;
};

// The static members need these definitions outside the class.
SongPcm DataPackSongAudio::song;
bool DataPackSongAudio::decoded = false;
std::string DataPackSongAudio::error;

TEST_F(DataPackSongAudio, DecodesToAtLeast196SecondsWithTimeZeroInPlace)
{
    ASSERT_TRUE(decoded) << error;
    EXPECT_GE(song.seconds(), 196.0);
    // The opening's last stutter stops dead at 29.4 s, where the screen goes
    // black; an encoder delay left in the decoded song would move that edge.
    EXPECT_GT(LeftPeak(29.36, 29.395), 0.2);
    // The stop at 29.4 seconds is judged against the peak just before it: afterwards the peak must
    // fall below a quarter of it.
    EXPECT_LT(LeftPeak(29.405, 29.45), LeftPeak(29.36, 29.395) / 4);
}

TEST_F(DataPackSongAudio, LoudnessFollowsTheShow)
{
    ASSERT_TRUE(decoded) << error;
    // The title fades as the build into the tunnel gets louder.
    EXPECT_GT(MeanPeak(36.48, 38.4), 1.5 * MeanPeak(30.72, 32.64));
    // The opening layers are quiet next to the full beat.
    EXPECT_GT(MeanPeak(40.0, 60.0), 1.5 * MeanPeak(0.0, 20.0));
    // The closing picture fades to black with the music.
    EXPECT_LT(LeftPeak(195.3, 195.5), 0.02);
}

} // namespace
