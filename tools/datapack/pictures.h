#pragma once
#include <string>
#include <vector>

#include "picture.h"

// How one picture of the pack is stored.
struct PictureSpec {
    int number;     // 1..28, the file name
    int size;       // power-of-two width and height
    bool runLength; // type 10 rather than type 2
    int bits;       // 24 or 32
};

const std::vector<PictureSpec>& PictureSpecs();

// Composes picture `number` (1..28) at its stored size.
Picture ComposePicture(const PictureSpec& spec);

std::string PictureFileName(int number);
