#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGBA picture, rows top-down as seen on screen.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Writes a true-colour TGA (type 2, or type 10 when runLength), 24 or 32 bits,
// rows bottom-up so that the first stored row is the bottom of the screen.
bool WriteTga(const std::string& path, const Picture& picture, bool runLength, int bits);

// Reads back a type 2 or type 10 file written by WriteTga (for previews).
bool ReadTga(const std::string& path, Picture* picture, std::string* error);
