#include "picture.h"

#include <cstdio>
#include <cstring>

namespace {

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
            out.push_back(static_cast<uint8_t>(127 + run));
            AppendPixel(out, pixels[i], bytes);
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < n && raw < 128 &&
               !(i + raw + 1 < n && SamePixel(pixels[i + raw], pixels[i + raw + 1], bytes)))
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
    return std::fclose(file) == 0 && written;
}

bool ReadTga(const std::string& path, Picture* picture, std::string* error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
    std::fclose(file);

    if (data.size() < 18 || (data[2] != 2 && data[2] != 10) || (data[16] != 24 && data[16] != 32)) {
        *error = path + ": not a true-colour TGA";
        return false;
    }
    const int width = data[12] | data[13] << 8;
    const int height = data[14] | data[15] << 8;
    const size_t bytes = data[16] / 8;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> stored;
    stored.reserve(count * bytes);
    size_t at = 18;
    if (data[2] == 2) {
        if (data.size() < at + count * bytes) {
            *error = path + ": short pixel data";
            return false;
        }
        stored.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + count * bytes));
    } else {
        while (stored.size() < count * bytes) {
            if (at >= data.size()) {
                *error = path + ": run-length data ends early";
                return false;
            }
            const uint8_t header = data[at++];
            const size_t pixels = header < 128 ? header + 1u : header - 127u;
            const size_t needed = header < 128 ? pixels * bytes : bytes;
            if (at + needed > data.size() || stored.size() + pixels * bytes > count * bytes) {
                *error = path + ": bad run-length packet";
                return false;
            }
            for (size_t k = 0; k < pixels; ++k) {
                const size_t from = header < 128 ? at + k * bytes : at;
                stored.insert(stored.end(), data.begin() + static_cast<long>(from),
                              data.begin() + static_cast<long>(from + bytes));
            }
            at += needed;
        }
    }
    picture->width = width;
    picture->height = height;
    picture->rgba.assign(count * 4, 255);
    for (size_t i = 0; i < count; ++i) {
        const size_t row = i / static_cast<size_t>(width), column = i % static_cast<size_t>(width);
        uint8_t* p = &picture->rgba[((height - 1 - row) * width + column) * 4];
        const uint8_t* s = &stored[i * bytes];
        p[0] = s[2];
        p[1] = s[1];
        p[2] = s[0];
        if (bytes == 4) p[3] = s[3];
    }
    return true;
}
