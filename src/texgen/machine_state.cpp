#include "texgen/machine_state.h"

#include <vector>

uint8_t ShadeTable[256][256];
uint32_t noiseSeed = 0;

namespace {

struct WorkBuffers {
    std::vector<uint32_t> layers[LayerCount];
    std::vector<uint32_t> scratchA;
    std::vector<uint32_t> scratchB;
    std::vector<float> noise;
};

WorkBuffers workBuffers;
bool buffersReady = false;
bool shadeTableBuilt = false;

void BuildShadeTable()
{
    const double k = 0.007874015748031496;
    for (int r = 0; r < 128; ++r)
        for (int j = 0; j < 256; ++j) ShadeTable[r][j] = uint8_t(r * j / 127);
    for (int r = 128; r < 256; ++r) {
        const int c = r - 128;
        for (int j = 0; j < 256; ++j) ShadeTable[r][j] = uint8_t(255.0 - (1.0 - c * k) * (255 - j));
    }
}

}

void InitGenerator()
{
    if (!shadeTableBuilt) {
        BuildShadeTable();
        shadeTableBuilt = true;
    }
    for (auto& layer : workBuffers.layers) layer.assign(LayerPixels, 0u);
    workBuffers.scratchA.assign(LayerPixels, 0u);
    workBuffers.scratchB.assign(LayerPixels, 0u);
    workBuffers.noise.assign(LayerPixels, 0.0f);
    buffersReady = true;
}

void FreeWorkBuffers()
{
    for (auto& layer : workBuffers.layers) std::vector<uint32_t>().swap(layer);
    std::vector<uint32_t>().swap(workBuffers.scratchA);
    std::vector<uint32_t>().swap(workBuffers.scratchB);
    std::vector<float>().swap(workBuffers.noise);
    buffersReady = false;
}

bool WorkBuffersReady() { return buffersReady; }

uint32_t* Layer(int n) { return workBuffers.layers[n].data(); }
uint32_t* ScratchA() { return workBuffers.scratchA.data(); }
uint32_t* ScratchB() { return workBuffers.scratchB.data(); }
float* NoiseBuffer() { return workBuffers.noise.data(); }

void WriteChannelPlane(uint32_t* layer, int channel, const uint32_t* values)
{
    const int shift = (2 - channel) * 8;
    const uint32_t keep = 0x00FFFFFFu & ~(255u << shift);
    for (int i = 0; i < LayerPixels; ++i) layer[i] = (layer[i] & keep) | ((values[i] & 255u) << shift);
}
