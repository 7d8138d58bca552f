#pragma once
#include "texgen/texture_machine.h"

constexpr int TextureProgramCount = 9;

// The nine programs in the order of generated textures 1..9, then a null entry.
extern const TextureProgram TextureProgramList[TextureProgramCount + 1];
