#pragma once
#include <cstdint>
#include <string>

// Writes top-down RGBA (4 bytes a pixel) as an RGB PNG through an OutputFile:
// complete under its name or not there at all. False with "path: reason" in
// *error (may be null) on any failure; *replaced (may be null) tells whether
// an earlier file of that name was replaced.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error = nullptr,
              bool* replaced = nullptr);

// Whether a picture of this size can be encoded at all (the encoder counts
// its bytes in a signed int).
bool PngSizeEncodable(int width, int height);
