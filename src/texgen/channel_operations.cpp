/*
 * Per-channel operations on the texture machine's layers: swapping or copying one channel between
 * layers, spreading a channel to grey, and remapping a channel through a 256-entry table built
 * from a cosine, a straight line or a three-channel gradient. Each works in place on Layer(n).
 * Swap and copy first gather the values they move into the scratch buffers, then write them with
 * WriteChannelPlane.
 */
#include <cmath>

#include "base/same_math.h"
#include "texgen/machine_state.h"
#include "texgen/texture_operations.h"

namespace {

// 2 pi rounded to single precision.
constexpr double TwoPiSingle = 6.2831854820251465;

}

void SwapChannels(int layer, int channel, int otherLayer, int otherChannel)
{
    uint32_t* target = Layer(layer);
    uint32_t* other = Layer(otherLayer);
    uint32_t* fromOther = ScratchA();
    uint32_t* fromTarget = ScratchB();
    // Both planes are read before either is written, so swapping two channels of one layer
    // exchanges them rather than copying one over the other.
    for (int i = 0; i < LayerPixels; ++i) {
        fromOther[i] = GetChannel(other[i], otherChannel);
        fromTarget[i] = GetChannel(target[i], channel);
    }
    WriteChannelPlane(target, channel, fromOther);
    WriteChannelPlane(other, otherChannel, fromTarget);
}

void GreyFromChannel(int layer, int channel)
{
    uint32_t* target = Layer(layer);
    for (int i = 0; i < LayerPixels; ++i) {
        const uint32_t v = GetChannel(target[i], channel);
        target[i] = PackRgb(v, v, v);
    }
}

void CopyChannel(int layer, int channel, int sourceLayer, int sourceChannel)
{
    const uint32_t* source = Layer(sourceLayer);
    uint32_t* plane = ScratchA();
    for (int i = 0; i < LayerPixels; ++i) plane[i] = GetChannel(source[i], sourceChannel);
    WriteChannelPlane(Layer(layer), channel, plane);
}

void CosineRemap(int layer, int channel, int frequency)
{
    // k is frequency turns spread over the 256 values. With frequency 1, value 0 gives 127 - 127 =
    // 0 and value 128 gives cos(pi) = -1, so 254.
    const double k = frequency * TwoPiSingle * 0.00390625;
    uint32_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = uint32_t(int(127 - 127 * SameCos(v * k)));
    uint32_t* target = Layer(layer);
    for (int i = 0; i < LayerPixels; ++i)
        target[i] = SetChannel(target[i], channel, table[GetChannel(target[i], channel)]);
}

void LinearRemap(int layer, int channel, int low, int high)
{
    int d = high - low;
    // A zero span is treated as 1, so low == high maps every value to low, because v / 256 stays
    // below 1.
    if (d == 0) d = 1;
    uint32_t table[256];
    // The top value falls just short of high: low 0 and high 255 map 255 to 254.
    for (int v = 0; v < 256; ++v) table[v] = uint32_t(int(low + v * d / 256.0));
    uint32_t* target = Layer(layer);
    for (int i = 0; i < LayerPixels; ++i)
        target[i] = SetChannel(target[i], channel, table[GetChannel(target[i], channel)]);
}

void GradientMap(int layer, int channel, int r0, int r1, int g0, int g1, int b0, int b1)
{
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
        const uint32_t red = uint32_t(int(r0 + i * (r1 - r0) / 256.0));
        const uint32_t green = uint32_t(int(g0 + i * (g1 - g0) / 256.0));
        const uint32_t blue = uint32_t(int(b0 + i * (b1 - b0) / 256.0));
        table[i] = PackRgb(red, green, blue);
    }
    uint32_t* target = Layer(layer);
    // Each pixel becomes the table colour for its channel value, so the other two channels are
    // discarded.
    for (int i = 0; i < LayerPixels; ++i) target[i] = table[GetChannel(target[i], channel)];
}
