#pragma once
#include <cstdint>

#include "texgen/texture_machine.h"

constexpr int ProgramHeaderSize = 4;
constexpr int RecordSize = 9;
constexpr int BitmapOpcode = 40;
constexpr int BitmapDataSize = 8192;

// Runs one program from cleared layers into result (65536 pixels). A null
// program or result does nothing; a program without the "ATG" header leaves
// result untouched and reports no progress.
void RunTextureProgram(const TextureProgram& program, uint32_t* result);
