/*
 * Colour operations that combine two layers channel by channel or remap the colours of one layer,
 * all in place on Layer(layer). Blends read the second layer unchanged while they write the first.
 * Shading and brightness use rows of ShadeTable, and hue/saturation round-trips each colour
 * through HSV with a small memo of recent results. Results are packed 0x00RRGGBB, except Crossfade
 * and InvertBlue, which keep the target's top byte.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "texgen/machine_state.h"
#include "texgen/texture_operations.h"

namespace {

// Applies f to each colour channel of L with the same channel of M.
template <typename F>
void BlendChannels(int layer, int otherLayer, F f)
{
    uint32_t* target = Layer(layer);
    const uint32_t* other = Layer(otherLayer);
    for (int i = 0; i < LayerPixels; ++i) {
        // Starting from 0 clears the top byte; only the low 8 bits of f's result enter each
        // channel.
        uint32_t result = 0;
        for (int shift = 16; shift >= 0; shift -= 8)
            result |= (f((target[i] >> shift) & 255, (other[i] >> shift) & 255) & 255) << shift;
        target[i] = result;
    }
}

// Applies a 256-entry table to each colour channel of L.
void MapChannels(int layer, const uint8_t* table)
{
    uint32_t* target = Layer(layer);
    for (int i = 0; i < LayerPixels; ++i) {
        const uint32_t p = target[i];
        target[i] = PackRgb(table[(p >> 16) & 255], table[(p >> 8) & 255], table[p & 255]);
    }
}

}

void Crossfade(int layer, int otherLayer, int weight)
{
    // The weight 0..255 halves to a = 0..127, and the rows a and b sum to 127, scaling target by
    // a/127 and other by b/127. Weight 0 gives the other layer unchanged; 254 or 255 gives the
    // target.
    const int a = weight >> 1;
    const int b = 127 - a;
    uint32_t* target = Layer(layer);
    const uint32_t* other = Layer(otherLayer);
    for (int i = 0; i < LayerPixels; ++i) {
        uint32_t result = target[i] & 0xFF000000u;
        for (int shift = 16; shift >= 0; shift -= 8) {
            // Both terms are floored, so the sum can fall one below the exact blend and never
            // exceeds 255.
            const uint32_t v = ShadeTable[b][(other[i] >> shift) & 255] + ShadeTable[a][(target[i] >> shift) & 255];
            result |= (v & 255) << shift;
        }
        target[i] = result;
    }
}

void Multiply(int layer, int otherLayer)
{
    // 255 * 255 >> 8 is 254, so multiplying by white darkens by one step.
    BlendChannels(layer, otherLayer, [](uint32_t l, uint32_t m) { return (l * m) >> 8; });
}

void AddSaturate(int layer, int otherLayer)
{
    BlendChannels(layer, otherLayer, [](uint32_t l, uint32_t m) { return std::min(255u, l + m); });
}

void Lighten(int layer, int otherLayer)
{
    BlendChannels(layer, otherLayer, [](uint32_t l, uint32_t m) { return std::max(l, m); });
}

void Contrast(int layer, int factor)
{
    // Values scale about 128 by factor/32 and are clamped to 1..255. Factor 32 leaves 1..255
    // unchanged and lifts 0 to 1.
    const double k = factor * 0.03125;
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = uint8_t(std::clamp(int((v - 128) * k), -127, 127) + 128);
    MapChannels(layer, table);
}

void InvertBlue(int layer)
{
    uint32_t* target = Layer(layer);
    // XOR with 0xFF inverts only the low byte, blue; red, green and the top byte stay.
    for (int i = 0; i < LayerPixels; ++i) target[i] ^= 0xFFu;
}

void ShadeByMap(int layer, int mapLayer, int mapChannel)
{
    uint32_t* target = Layer(layer);
    const uint32_t* map = Layer(mapLayer);
    for (int i = 0; i < LayerPixels; ++i) {
        // The map channel value picks the ShadeTable row: values below 128 darken the target
        // towards black, 128 and above lighten it towards white.
        const uint8_t* row = ShadeTable[GetChannel(map[i], mapChannel)];
        const uint32_t p = target[i];
        target[i] = PackRgb(row[(p >> 16) & 255], row[(p >> 8) & 255], row[p & 255]);
    }
}

void Brightness(int layer, int row)
{
    // Row 0 gives black, rows 127 and 128 leave the layer unchanged, and row 255 gives white.
    MapChannels(layer, ShadeTable[row]);
}

Hsv RgbToHsv(float red, float green, float blue)
{
    const float mx = std::max(red, std::max(green, blue));
    const float mn = std::min(red, std::min(green, blue));
    Hsv hsv;
    hsv.v = mx;
    // v is the largest channel on the input's own scale; a hue of -1 marks a grey, which has zero
    // saturation.
    hsv.s = mx == 0 ? 0.0f : float((double(mx) - mn) / mx);
    if (hsv.s == 0) {
        hsv.h = -1.0f;
        return hsv;
    }
    const double delta = double(mx) - mn;
    const double dr = double(mx) - red, dg = double(mx) - green, db = double(mx) - blue;
    float h;
    // The hue comes out in sixths of a turn before the times 60. Pure yellow (255, 255, 0) has red
    // as the maximum, db = 255, dg = 0, so h = 1, which becomes 60 degrees.
    if (red == mx)
        h = float((db - dg) / delta);
    else if (green == mx)
        h = float(2 + (dr - db) / delta);
    else
        h = float(4 + (dg - dr) / delta);
    h = float(h * 60.0);
    while (h < 0) h = float(h + 360.0);
    while (h >= 360) h = float(h - 360.0);
    hsv.h = h;
    return hsv;
}

uint32_t HsvToRgb(float h, float s, float v)
{
    // Zero saturation gives grey at v, capped at 255, and the hue is ignored.
    if (s == 0) {
        const uint32_t grey = uint32_t(std::min(255, int(v)));
        return PackRgb(grey, grey, grey);
    }
    while (h >= 360) h = float(h - 360.0);
    while (h < 0) h = float(h + 360.0);
    // h6 is the sector and f the place within it. For example, h = 90 gives sector 1 and f = 0.5,
    // so red = q = v(1 - s/2), green = v and blue = p.
    const double h6 = h * 0.016666666666666666;
    const double i = std::floor(h6);
    const double f = float(h6) - i;
    const float p = float(v * (1 - double(s)));
    const float q = float(v * (1 - s * f));
    const float t = float(v * (1 - s * (1 - f)));
    float red, green, blue;
    switch (int(i)) {
    case 0: red = v, green = t, blue = p; break;
    case 1: red = q, green = v, blue = p; break;
    case 2: red = p, green = v, blue = t; break;
    case 3: red = p, green = q, blue = v; break;
    case 4: red = t, green = p, blue = v; break;
    // h was brought into [0, 360), so the default serves sector 5.
    default: red = v, green = p, blue = q; break;
    }
    auto channel = [](float c) { return uint32_t(std::clamp(int(c), 0, 255)); };
    return PackRgb(channel(red), channel(green), channel(blue));
}

void HueSaturation(int layer, int hueShift, int desaturation)
{
    // hueShift is in 256ths of a turn (360/256 = 1.40625). Desaturation 0 keeps saturation and 255
    // removes it.
    const float dh = float(hueShift * 1.40625);
    const float k = float((255 - desaturation) * 0.00392156862745098);
    // Layers often hold few distinct colours: remember recent conversions.
    constexpr uint32_t MemoSize = 4096;
    constexpr uint32_t NoColour = 0xFFFFFFFFu;
    std::vector<uint32_t> memoKey(MemoSize, NoColour), memoValue(MemoSize);
    uint32_t* target = Layer(layer);
    for (int i = 0; i < LayerPixels; ++i) {
        const uint32_t p = target[i] & 0xFFFFFFu;
        // A multiplicative hash of the 24-bit colour picks one of 4096 slots, and a collision
        // simply overwrites the slot. The memo therefore saves work without changing any result.
        // NoColour's top byte can never match a masked colour, so it marks an empty slot.
        const uint32_t slot = ((p * 2654435761u) >> 20) & (MemoSize - 1);
        if (memoKey[slot] != p) {
            const Hsv hsv = RgbToHsv(float((p >> 16) & 255), float((p >> 8) & 255), float(p & 255));
            memoKey[slot] = p;
            memoValue[slot] = HsvToRgb(float(hsv.h + double(dh)), float(hsv.s * double(k)), hsv.v);
        }
        target[i] = memoValue[slot];
    }
}

void MaskBlend(int layer, int otherLayer, int maskLayer, int maskChannel)
{
    uint32_t* target = Layer(layer);
    const uint32_t* other = Layer(otherLayer);
    const uint32_t* mask = Layer(maskLayer);
    for (int i = 0; i < LayerPixels; ++i) {
        // w is the inverse mask. Mask 255 keeps the target; mask 0 moves 255/256 of the way to the
        // other layer, so 0 against 255 gives 254.
        const int w = 255 - int(GetChannel(mask[i], maskChannel));
        uint32_t result = 0;
        for (int shift = 16; shift >= 0; shift -= 8) {
            const int l = int((target[i] >> shift) & 255), m = int((other[i] >> shift) & 255);
            result |= uint32_t(int(l + (m - l) * w / 256.0)) << shift;
        }
        target[i] = result;
    }
}
