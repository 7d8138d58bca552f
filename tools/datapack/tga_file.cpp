/*
 * Saves a Picture, held top-down at four bytes per pixel, as a true-colour TGA file. WriteTga
 * builds the 18-byte header, lists the pixels bottom row first, and emits them either directly or
 * through EncodeRunLength, then writes the whole buffer at once.
 */
#include "picture.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes one pixel in blue, green, red order, with alpha only for four-byte output.
void AppendPixel(std::vector<uint8_t>& out, const uint8_t* rgba, int bytes)
{
    out.push_back(rgba[2]);
    out.push_back(rgba[1]);
    out.push_back(rgba[0]);
    if (bytes == 4) out.push_back(rgba[3]);
}

bool SamePixel(const uint8_t* a, const uint8_t* b, int bytes)
{
    return std::memcmp(a, b, static_cast<size_t>(bytes)) == 0;
}

// Packets may run across row ends; runs of two or more equal pixels become run
// packets, everything else raw packets of up to 128 pixels.
void EncodeRunLength(std::vector<uint8_t>& out, const std::vector<const uint8_t*>& pixels, int bytes)
{
    size_t i = 0;
    const size_t n = pixels.size();
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && SamePixel(pixels[i], pixels[i + run], bytes)) ++run;
        if (run >= 2) {
            // 127 + run sets the high bit and stores run − 1, so runs of 2 to 128 give headers 129
            // to 255.
            out.push_back(static_cast<uint8_t>(127 + run));
            AppendPixel(out, pixels[i], bytes);
            i += run;
            continue;
        }
        size_t raw = 1;
        // A raw packet stops before any pixel that equals its successor, so that pair starts the
        // next run; A B B C gives raw A, a run of two B, then raw C.
        while (i + raw < n && raw < 128 && !(i + raw + 1 < n && SamePixel(pixels[i + raw], pixels[i + raw + 1], bytes)))
            ++raw;
        out.push_back(static_cast<uint8_t>(raw - 1));
        for (size_t k = 0; k < raw; ++k) AppendPixel(out, pixels[i + k], bytes);
        i += raw;
    }
}

} // namespace

bool WriteTga(const std::string& path, const Picture& picture, bool runLength, int bits)
{
    const int bytes = bits / 8;
    std::vector<uint8_t> out(18, 0);
    // Type 10 is run-length true colour and 2 is uncompressed.
    out[2] = runLength ? 10 : 2;
    out[12] = static_cast<uint8_t>(picture.width & 0xff);
    out[13] = static_cast<uint8_t>(picture.width >> 8);
    out[14] = static_cast<uint8_t>(picture.height & 0xff);
    out[15] = static_cast<uint8_t>(picture.height >> 8);
    out[16] = static_cast<uint8_t>(bits);
    out[17] = bits == 32 ? 8 : 0; // alpha bits; origin bottom-left

    std::vector<const uint8_t*> order;
    order.reserve(static_cast<size_t>(picture.width) * picture.height);
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x)
            order.push_back(&picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4]);
    if (runLength)
        EncodeRunLength(out, order, bytes);
    else
        for (const uint8_t* p : order) AppendPixel(out, p, bytes);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // The file is closed even after a short write; success needs both the write and the close to
    // succeed.
    return std::fclose(file) == 0 && written;
}
