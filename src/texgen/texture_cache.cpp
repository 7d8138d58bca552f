/*
 * Saves finished layers as uncompressed 24-bit TGA files and loads them back, naming them with a
 * two-digit counter. A successful read or any write moves the counter on, so the nth program run
 * maps to the nth name. Pixels are stored bottom row first, as blue, green, red bytes.
 */
#include "texgen/texture_cache.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "texgen/texture_machine.h"

namespace {

char cacheFileName[] = "tex00000.tga";
constexpr int TensDigit = 6;
constexpr int UnitsDigit = 7;

// The two digits count 00..99; past 99 the names start again at 00.
void AdvanceCacheCounter()
{
    // Example: tex00039 becomes tex00040, with the units wrapping to '0' and carrying into the
    // tens.
    if (++cacheFileName[UnitsDigit] > '9') {
        cacheFileName[UnitsDigit] = '0';
        if (++cacheFileName[TensDigit] > '9') cacheFileName[TensDigit] = '0';
    }
}

}

std::string CurrentCacheFileName()
{
    return cacheFileName;
}

void ResetCacheCounter()
{
    cacheFileName[TensDigit] = '0';
    cacheFileName[UnitsDigit] = '0';
}

bool ReadCacheFile(const std::string& name, uint32_t* result)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    std::vector<uint8_t> bytes(CacheHeaderSize + CachePixelBytes);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A short file returns false before result is written or the counter moves.
    if (got != bytes.size()) return false;

    const uint8_t* pixel = bytes.data() + CacheHeaderSize;
    for (int row = LayerSize - 1; row >= 0; --row)
        for (int column = 0; column < LayerSize; ++column, pixel += 3)
            result[row * LayerSize + column] = (uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0];
    AdvanceCacheCounter();
    return true;
}

void EncodeCacheImage(const uint32_t* layer, uint8_t* file)
{
    std::memset(file, 0, CacheHeaderSize);
    // Image type 2 is uncompressed true colour. Width and height follow little-endian, so 256
    // gives bytes 0 and 1. Byte 16 sets 24 bits per pixel.
    file[2] = 2;
    file[12] = LayerSize & 255;
    file[13] = LayerSize >> 8;
    file[14] = LayerSize & 255;
    file[15] = LayerSize >> 8;
    file[16] = 24;
    uint8_t* pixel = file + CacheHeaderSize;
    for (int row = LayerSize - 1; row >= 0; --row)
        for (int column = 0; column < LayerSize; ++column, pixel += 3) {
            const uint32_t p = layer[row * LayerSize + column];
            pixel[0] = uint8_t(p);
            pixel[1] = uint8_t(p >> 8);
            pixel[2] = uint8_t(p >> 16);
        }
}

void WriteCacheFile(const uint32_t* layer)
{
    std::vector<uint8_t> bytes(CacheHeaderSize + CachePixelBytes);
    EncodeCacheImage(layer, bytes.data());
    if (std::FILE* file = std::fopen(cacheFileName, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // Advances even when the file could not be opened, so later names stay in step with program
    // order.
    AdvanceCacheCounter();
}
