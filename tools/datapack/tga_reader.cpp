/*
 * Loads a TGA file into a Picture. It reads the file whole in 64 KiB chunks, decodes it with
 * DecodeTga, and reports open or decode failures through error, prefixed with the path. Pixels are
 * then copied with the rows flipped to top-down.
 */
#include "picture.h"

#include <cstdio>

#include "loader/tga_decoder.h"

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

    // The show's own decoder, so the preview sees what the show loads.
    TgaImage image;
    TgaFailure failure;
    if (!DecodeTga(data.data(), data.size(), image, &failure)) {
        *error = path + ": " + failure.text;
        return false;
    }
    const size_t width = image.width, height = image.height, bytes = image.bitsPerPixel / 8;
    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    // Alpha starts at 255, so three-byte images come out opaque; each pixel's bytes are copied in
    // the decoder's order.
    picture->rgba.assign(width * height * 4, 255);
    // Rows come bottom-up, as stored; the picture is top-down.
    for (size_t row = 0; row < height; ++row) {
        for (size_t column = 0; column < width; ++column) {
            const uint8_t* s = &image.pixels[(row * width + column) * bytes];
            // Stored row 0 lands in picture row height − 1, so with height 4 it becomes row 3.
            uint8_t* p = &picture->rgba[((height - 1 - row) * width + column) * 4];
            for (size_t c = 0; c < bytes; ++c) p[c] = s[c];
        }
    }
    return true;
}
