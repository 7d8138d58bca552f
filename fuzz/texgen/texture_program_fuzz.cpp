// Runs arbitrary bytes as a texture program. The first byte picks the
// sampler and whether the "ATG" header is supplied, so that most inputs
// reach the records.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "texgen/texture_machine.h"

namespace {

float lastFraction = 0.0f;

void CheckProgress(float fraction)
{
    if (!(fraction > lastFraction && fraction <= 1.0f)) std::abort();
    lastFraction = fraction;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> program;
    if (mode & 2) program = {'A', 'T', 'G'};
    program.insert(program.end(), data + 1, data + size);
    if (program.empty()) return 0;

    cacheEnabled = false;
    fastSampling = (mode & 1) != 0;
    lastFraction = 0.0f;
    // The same program twice: the second run reuses the first one's result.
    const TextureProgram list[] = {{program.data(), program.size()}, {program.data(), program.size()}, {nullptr, 0}};
    const auto results = RunTexturePrograms(list, CheckProgress);
    if (results.size() != 2 || results[0].size() != LayerPixels || results[0] != results[1]) std::abort();
    for (uint32_t pixel : results[0])
        if (pixel >> 24) std::abort();
    return 0;
}
