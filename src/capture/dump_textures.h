#pragma once
#include <string>

// --dump-textures DIR: runs the texture programs once, writes genN.tga and
// genN.png for N = 1..9 and prints how long the synthesis took. Exit code.
int DumpTextures(const std::string& dir);
