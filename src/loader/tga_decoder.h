#pragma once
// Truevision TGA decoding without GL: true-colour types 2 (raw) and 10
// (run-length), 24 or 32 bits, no image ID, no colour map, origin 0.
// Bytes in; RGB or RGBA pixels (rows in file order) or the failure's message out.
#include <cstddef>
#include <cstdint>
#include <vector>

// Same values as GL_RGB and GL_RGBA, so the decoder needs no GL header.
constexpr unsigned TgaFormatRgb = 0x1907;
constexpr unsigned TgaFormatRgba = 0x1908;

struct TgaImage {
    std::vector<uint8_t> pixels; // width x height x bytes per pixel, rows in file order
    unsigned bitsPerPixel = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned textureName = 0;
    unsigned pixelFormat = 0;
};

// What the viewer is told when a picture cannot be used.
struct TgaFailure {
    const char* text = nullptr;
    const char* caption = nullptr;
};

// The most bytes decoding can look at, from the first 18 bytes of a file (all
// of them when fewer are given): lets a reader stop early on a huge file.
uint64_t TgaBytesNeeded(const uint8_t* bytes, size_t size);

// The fewest bytes a file with this header can hold all its pixels in: the
// raw size, or for run-length data every packet a run of 128 pixels. A
// smaller file certainly lacks data.
uint64_t TgaBytesAtLeast(const uint8_t* bytes, size_t size);

// Checks the file header and the image header (the first 18 bytes; fewer
// give the message of the part that is missing) and fills width, height,
// bitsPerPixel and pixelFormat, so a picture can be judged before its pixels
// are read. `runLength` tells type 10 from type 2.
bool ReadTgaHeader(const uint8_t* bytes, size_t size, TgaImage& image, bool* runLength, TgaFailure* failure);

// Decodes a whole file held in memory. On failure fills failure, leaves
// pixels empty and returns false. Bytes after the image are ignored. An
// uncompressed picture is converted inside `file`, which becomes its pixels:
// the file is held in memory once.
bool DecodeTga(std::vector<uint8_t>&& file, TgaImage& image, TgaFailure* failure);
bool DecodeTga(const uint8_t* bytes, size_t size, TgaImage& image, TgaFailure* failure);
