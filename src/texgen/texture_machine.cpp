#include "texgen/texture_machine.h"
#include "texgen/texture_programs.h"

bool cacheEnabled = false;
bool fastSampling = false;

const TextureProgram TextureProgramList[TextureProgramCount + 1] = {};

std::vector<std::vector<uint32_t>> RunTexturePrograms(const TextureProgram* programs, ProgressFunction)
{
    std::vector<std::vector<uint32_t>> results;
    for (const TextureProgram* p = programs; p && p->bytes; ++p) results.emplace_back(LayerPixels, 0u);
    return results;
}
