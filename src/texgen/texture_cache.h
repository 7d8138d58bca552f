#pragma once
// Cache of finished textures as 24-bit uncompressed TGA files named
// tex00000.tga, tex00001.tga, ... in the current directory, numbered in the
// order programs run.
#include <cstdint>
#include <string>

constexpr int CacheHeaderSize = 18;
constexpr int CachePixelBytes = 256 * 256 * 3;

// The name the next program reads or writes.
std::string CurrentCacheFileName();
// Back to tex00000.tga, as at process start.
void ResetCacheCounter();

// Reads a whole cache file into result (65536 pixels). False, with the
// counter unchanged, when the file is missing or too short.
bool ReadCacheFile(const std::string& name, uint32_t* result);
// Writes the layer under the current name; failures are ignored. Advances the counter.
void WriteCacheFile(const uint32_t* layer);

// The file's bytes for a 256 x 256 layer: header, then rows 255 down to 0 as blue, green, red.
void EncodeCacheImage(const uint32_t* layer, uint8_t* file);
