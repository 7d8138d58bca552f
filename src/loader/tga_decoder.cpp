/*
 * Decodes type 2 and type 10 true-colour TGA files held in memory into RGB or RGBA pixels, and
 * estimates from the 18-byte header how many file bytes decoding may use. ReadTgaHeader validates
 * the fixed 12-byte file header and the 6-byte image header. DecodeTga then either converts raw
 * pixels inside the file's own buffer, or runs RunLengthPass twice: first to validate without
 * writing, then to decode into a buffer allocated only after that check passed. Failures go
 * through Fail, which records a message and caption when a TgaFailure is given.
 */
#include "loader/tga_decoder.h"

#include <cstring>
#include <new>

namespace {
constexpr size_t FileHeaderSize = 12;
constexpr size_t InfoHeaderSize = 6;
constexpr size_t PixelDataStart = FileHeaderSize + InfoHeaderSize;

constexpr uint8_t UncompressedHeader[FileHeaderSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t RunLengthHeader[FileHeaderSize] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr const char* ErrorCaption = "ERROR";

// Returns false so callers can write return Fail(...); failure may be null, and every text passed
// here is a string literal, so the stored pointers stay valid.
bool Fail(TgaFailure* failure, const char* text, const char* caption = ErrorCaption)
{
    if (failure) *failure = {text, caption};
    return false;
}

// BGR(A) in the file, RGB(A) out.
template <size_t BytesPerPixel>
inline void StorePixel(uint8_t* out, const uint8_t* in)
{
    // out must not overlap in, since out[0] is written before in[0] is read.
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    if constexpr (BytesPerPixel == 4) out[3] = in[3];
}

template <size_t BytesPerPixel>
void StorePixels(uint8_t* out, const uint8_t* in, uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i, out += BytesPerPixel, in += BytesPerPixel) StorePixel<BytesPerPixel>(out, in);
}

// Walks the packets from `pos`. With out == nullptr it only checks that they
// produce exactly pixelCount pixels from the bytes present; with out it also
// writes them. Failures carry the message of the read or store that fails first.
template <size_t BytesPerPixel>
bool RunLengthPass(const uint8_t* bytes, size_t size, size_t pos, uint64_t pixelCount, uint8_t* out,
                   TgaFailure* failure)
{
    uint64_t produced = 0;
    while (produced < pixelCount) {
        if (pos >= size) return Fail(failure, "Could not read RLE header");
        const unsigned header = bytes[pos++];
        const uint64_t remaining = pixelCount - produced;
        if (header < 128) {
            // A header below 128 is a raw packet of header + 1 pixels; for example, 5 gives 6
            // pixels taken from 6 x BytesPerPixel bytes.
            const uint64_t count = header + 1;
            const uint64_t available = (size - pos) / BytesPerPixel;
            // Each pixel is read before it is stored, so a short read wins a tie.
            if (available < count && available <= remaining) return Fail(failure, "Could not read image data");
            if (remaining < count) return Fail(failure, "Too many pixels read");
            if (out) {
                StorePixels<BytesPerPixel>(out, bytes + pos, count);
                out += count * BytesPerPixel;
            }
            pos += count * BytesPerPixel;
            produced += count;
        } else {
            // A header of 128 or more is a run: one pixel repeated header - 127 times, so 255
            // gives 128.
            const uint64_t count = header - 127;
            // pos <= size here because pos < size was checked before the header byte was taken, so
            // the subtraction cannot wrap.
            if (size - pos < BytesPerPixel) return Fail(failure, "Could not read from file");
            if (remaining < count) return Fail(failure, "Too many pixels read");
            if (out) {
                uint8_t pixel[4];
                // The pixel is converted once and then copied count times.
                StorePixel<BytesPerPixel>(pixel, bytes + pos);
                for (uint64_t i = 0; i < count; ++i) {
                    std::memcpy(out, pixel, BytesPerPixel);
                    out += BytesPerPixel;
                }
            }
            pos += BytesPerPixel;
            produced += count;
        }
    }
    return true;
}

bool Allocate(TgaImage& image, uint64_t imageSize, TgaFailure* failure)
{
    // The largest header gives 65535 x 65535 x 4 bytes, about 17 GB, which a 32-bit size_t cannot
    // hold.
    if (imageSize > SIZE_MAX) return Fail(failure, "Could not allocate memory for image");
    try {
        image.pixels.resize(static_cast<size_t>(imageSize));
    } catch (const std::bad_alloc&) {
        image.pixels = {};
        return Fail(failure, "Could not allocate memory for image");
    }
    return true;
}
}

uint64_t TgaBytesNeeded(const uint8_t* bytes, size_t size)
{
    // A file shorter than the headers can only be said to need the 18 header bytes.
    if (size < PixelDataStart) return PixelDataStart;
    const uint8_t* info = bytes + FileHeaderSize;
    // Width and height are little-endian 16-bit fields. For example, 640 x 480 at 24 bits needs 18
    // + 307200 x 3 = 921,618 bytes raw, and 18 + 307200 x 4 as run-length data.
    const uint64_t pixelCount = uint64_t(info[0] + 256u * info[1]) * (info[2] + 256u * info[3]);
    const uint64_t bytesPerPixel = info[4] / 8;
    // Run-length data is longest when every pixel is a raw packet of its own.
    const bool runLength = bytes[2] == 10;
    return PixelDataStart + pixelCount * (runLength ? bytesPerPixel + 1 : bytesPerPixel);
}

uint64_t TgaBytesAtLeast(const uint8_t* bytes, size_t size)
{
    if (size < PixelDataStart) return PixelDataStart;
    if (bytes[2] != 10) return TgaBytesNeeded(bytes, size);
    const uint8_t* info = bytes + FileHeaderSize;
    const uint64_t pixelCount = uint64_t(info[0] + 256u * info[1]) * (info[2] + 256u * info[3]);
    const uint64_t bytesPerPixel = info[4] / 8;
    constexpr uint64_t LongestRun = 128;
    // For example, 300 pixels at 24 bits need 3 packets of at most 128 pixels, each one header
    // byte plus one 3-byte pixel, so 18 + 3 x 4 = 30 bytes.
    return PixelDataStart + (pixelCount + LongestRun - 1) / LongestRun * (bytesPerPixel + 1);
}

bool ReadTgaHeader(const uint8_t* bytes, size_t size, TgaImage& image, bool* runLength, TgaFailure* failure)
{
    if (size < FileHeaderSize) return Fail(failure, "Could not read file header");
    *runLength = std::memcmp(bytes, RunLengthHeader, FileHeaderSize) == 0;
    if (!*runLength && std::memcmp(bytes, UncompressedHeader, FileHeaderSize) != 0)
        return Fail(failure, "TGA file be type 2 or type 10 ", "Invalid Image");

    if (size < PixelDataStart) return Fail(failure, "Could not read info header");
    const uint8_t* info = bytes + FileHeaderSize;
    // Both values come from 16-bit fields, so each is at most 65535.
    image.width = info[0] + 256u * info[1];
    image.height = info[2] + 256u * info[3];
    image.bitsPerPixel = info[4];
    if (image.width == 0 || image.height == 0 || (image.bitsPerPixel != 24 && image.bitsPerPixel != 32))
        return Fail(failure, "Invalid texture information");
    image.pixelFormat = image.bitsPerPixel == 24 ? TgaFormatRgb : TgaFormatRgba;
    return true;
}

bool DecodeTga(std::vector<uint8_t>&& file, TgaImage& image, TgaFailure* failure)
{
    image.pixels = {};
    bool runLength = false;
    if (!ReadTgaHeader(file.data(), file.size(), image, &runLength, failure)) return false;

    // ReadTgaHeader allowed only 24 or 32 bits, so this is 3 or 4.
    const size_t bytesPerPixel = image.bitsPerPixel / 8;
    const uint64_t pixelCount = uint64_t(image.width) * image.height;
    const uint64_t imageSize = pixelCount * bytesPerPixel;

    // A header may claim far more pixels than the file holds: find the failure
    // before allocating, so such a file never costs gigabytes.
    if (!runLength) {
        // file.size() is at least 18 here, so the subtraction cannot wrap; for example, a 2 x 2
        // 24-bit picture needs 12 bytes after the headers.
        if (file.size() - PixelDataStart < imageSize) return Fail(failure, "Could not read image data");
        // Each pixel moves 18 bytes towards the start, so converting front to
        // back never overwrites a pixel that is still to be read.
        uint8_t* out = file.data();
        const uint8_t* in = file.data() + PixelDataStart;
        for (uint64_t i = 0; i < pixelCount; ++i, out += bytesPerPixel, in += bytesPerPixel) {
            uint8_t pixel[4];
            std::memcpy(pixel, in, bytesPerPixel);
            if (bytesPerPixel == 3)
                StorePixel<3>(out, pixel);
            else
                StorePixel<4>(out, pixel);
        }
        // Truncating leaves exactly the converted pixels at the front and drops the last 18 bytes
        // of the converted span along with any trailing bytes.
        file.resize(static_cast<size_t>(imageSize));
        // Moving hands over the file's buffer, so the pixels take no second allocation.
        image.pixels = std::move(file);
        return true;
    }

    // Both calls walk the same bytes with the same checks; only the second one writes.
    const auto pass = bytesPerPixel == 3 ? RunLengthPass<3> : RunLengthPass<4>;
    if (!pass(file.data(), file.size(), PixelDataStart, pixelCount, nullptr, failure)) return false;
    if (!Allocate(image, imageSize, failure)) return false;
    const bool decoded = pass(file.data(), file.size(), PixelDataStart, pixelCount, image.pixels.data(), failure);
    // The compressed bytes are released as soon as decoding ends.
    file = {};
    if (!decoded) image.pixels = {};
    return decoded;
}

bool DecodeTga(const uint8_t* bytes, size_t size, TgaImage& image, TgaFailure* failure)
{
    // The bytes are copied into a vector that the decoder may consume in place.
    return DecodeTga(std::vector<uint8_t>(bytes, bytes + size), image, failure);
}
