#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes top-down RGBA (4 bytes a pixel) as an RGB PNG through an OutputFile:
// complete under its name or not there at all. False with "path: reason" in
// *error (may be null) on any failure; *replaced (may be null) tells whether
// an earlier file of that name was replaced.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error = nullptr,
              bool* replaced = nullptr);

// The bytes of that PNG, for a writer of its own; false (with *png empty)
// when the picture cannot be encoded.
bool EncodePng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>* png);

// Whether a picture of this size can be encoded at all (the encoder counts
// its bytes in a signed int).
bool PngSizeEncodable(int width, int height);
