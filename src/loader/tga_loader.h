#pragma once
// Pictures from the data folder as OpenGL textures.
#include <string>

#include "loader/tga_decoder.h"

// Reads the file the show names (e.g. "data\01.tga", resolved inside the data
// folder), decodes it and uploads it as a GL_REPEAT, linearly filtered texture
// into image.textureName. A failure is shown through ShowMessage and returns
// false with no texture created. The pixels are released on every path.
bool LoadTgaTexture(TgaImage& image, const std::string& path);
