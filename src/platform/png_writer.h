#pragma once
#include <cstdint>
#include <string>

// Writes top-down RGBA (4 bytes a pixel) as an RGB PNG. False on any failure.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba);
