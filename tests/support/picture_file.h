#pragma once
// A PNG read back for a test to look at: 8-bit RGB, top-down, whatever the
// file holds (the show's PNGs are RGB).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // top-down, 3 bytes a pixel
    const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// False, leaving *picture empty, when the file is missing or not a picture.
bool ReadPng(const std::string& path, Picture* picture);
