#pragma once
// The operations of the texture machine. Each handler takes its target layer
// (0-3) and its parameter bytes; layer and channel parameters must already be
// in range (0-3 and 0-2), which the interpreter checks before calling.
#include <cstdint>

// Noise and pattern generators.
int32_t NoiseHash(int32_t n);
double CubicInterpolate(double a, double b, double c, double d, double t);
void CubicNoiseOctave(float* buffer, int step, float amplitude);
void CosineNoiseOctave(int32_t* buffer, int step, float amplitude);
void CubicNoise(int layer, int channel, int step, uint32_t seed);
void FractalNoise(int layer, int channel, uint32_t seed);
void Cells(int layer, int channel, int count, int scale, uint32_t seed);
void Plasma(int layer, int channel, int columnFrequency, int rowFrequency, int columnPhase, int rowPhase);
void RadialSpot(int layer, int mode, int channel, int size);
void Bitmap(int layer, uint32_t colour0, uint32_t colour1, const uint8_t* data);
void Clear(int layer);

// Resampling and neighbourhood filters. Sample positions are (column, row).
uint32_t SampleExact(const uint32_t* layer, float x, float y);
uint32_t SampleFast(const uint32_t* layer, float x, float y);
uint32_t SampleBilinear(const uint32_t* layer, float x, float y);
void SineWarp(int layer, int p2, int p3, int p4, int p5, int p6, int p7);
void Scroll(int layer, int columnOffset, int rowOffset);
void Twirl(int layer, int p2);
void Displace(int layer, int mapX, int channelX, int amountX, int mapY, int channelY, int amountY);
void OffsetDifference(int layer, int offset);
void SoftBlur(int layer, int passes);
void DirectionalBlur(int layer, int mapLayer, int mapChannel, int samples);
void Emboss(int layer);

// Channel operations.
void SwapChannels(int layer, int channel, int otherLayer, int otherChannel);
void GreyFromChannel(int layer, int channel);
void CopyChannel(int layer, int channel, int sourceLayer, int sourceChannel);
void CosineRemap(int layer, int channel, int frequency);
void LinearRemap(int layer, int channel, int low, int high);
void GradientMap(int layer, int channel, int r0, int r1, int g0, int g1, int b0, int b1);

// Colour adjustments and layer blends.
void Crossfade(int layer, int otherLayer, int weight);
void Multiply(int layer, int otherLayer);
void AddSaturate(int layer, int otherLayer);
void Lighten(int layer, int otherLayer);
void Contrast(int layer, int factor);
void InvertBlue(int layer);
void ShadeByMap(int layer, int mapLayer, int mapChannel);
void Brightness(int layer, int row);
void HueSaturation(int layer, int hueShift, int desaturation);
void MaskBlend(int layer, int otherLayer, int maskLayer, int maskChannel);

struct Hsv {
    float h;
    float s;
    float v;
};
Hsv RgbToHsv(float red, float green, float blue);
uint32_t HsvToRgb(float h, float s, float v);
