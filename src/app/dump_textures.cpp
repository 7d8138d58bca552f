/*
 * Writes one line to stderr and returns exit code 1.
 */
#include "app/dump_textures.h"

#include <cstdio>

int DumpTextures(const std::string&)
{
    std::fputs("vexilor: --dump-textures is not built yet\n", stderr);
    return 1;
}
