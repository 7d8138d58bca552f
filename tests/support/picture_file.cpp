/*
 * Loads a PNG with stb_image, asking for three channels so the buffer holds width × height × 3
 * bytes whatever the file stores.
 */
#include "support/picture_file.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

bool ReadPng(const std::string& path, Picture* picture)
{
    *picture = Picture{};
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &picture->width, &picture->height, &channels, 3);
    if (!pixels) return false;
    picture->rgb.assign(pixels, pixels + static_cast<size_t>(picture->width) * picture->height * 3);
    stbi_image_free(pixels);
    return true;
}
