#pragma once
// The timing of the thirteen segments: beat windows, fade starts and
// constants, image steps. Plain data and arithmetic, no GL, so the windows
// can be checked without a display. A window [from, below) holds when
// from <= t < below; t is the single-precision music time, compared in double
// precision except in segment 2, whose image windows compare in single precision.
#include <array>
#include <cstddef>

struct BeatWindow {
    double from;
    double below;
};

// A segment 2 image window: single-precision bounds and the image it shows.
struct ImageWindow {
    float from;
    float below;
    int image;
};

// A segment 9 step: from this time on, this image, shifted right by factor x soundLevel.
struct ImageStep {
    double from;
    int image;
    float factor;
};

template <std::size_t N>
using BeatWindows = std::array<BeatWindow, N>;

inline bool InWindow(float t, const BeatWindow& window)
{
    const double time = t;
    return window.from <= time && time < window.below;
}

template <std::size_t N>
bool InAnyWindow(float t, const BeatWindows<N>& windows)
{
    for (const BeatWindow& window : windows)
        if (InWindow(t, window)) return true;
    return false;
}

// A fade of the white veil or a layer: (t - t0) x k rising, 1 - (t - t0) x k falling.
float FadeUp(float t, double t0, float k);
float FadeDown(float t, double t0, float k);

// The 0.727 s fade used at most segment edges.
constexpr float VeilFade = 1.3755158f;
// Segment 1's (and 12's) two layers: over 20.718 s and over 27.718 s.
constexpr float DriftLayerFade = 0.048267208f;
constexpr float RedLayerFade = 0.036077637f;
constexpr int DriftLayerImage = 20;
constexpr int RedLayerImage = 21;

// clang-format off
namespace segment1 {
constexpr BeatWindows<4> ScrollWindows{{
    {24.955, 25.68}, {26.042, 26.278}, {26.397, 27.24}, {27.718, 29.4},
}};
constexpr double LayersBelow = 27.718;
constexpr int BaseImage = 1;
}

namespace segment2 {
constexpr int FirstImage = 19;
constexpr double TunnelFrom = 38.406;
constexpr int WindowKick = 20;
constexpr float KickScale = 32.0f;
constexpr float LevelTransparency = 65536.0f;
constexpr std::array<ImageWindow, 8> ImageWindows{{
    {47.752f, 48.002f, 25}, {49.673f, 49.923f, 26}, {51.595f, 51.845f, 28},
    {53.512f, 53.762f, 23}, {55.438f, 55.688f, 24}, {57.356f, 57.606f, 22},
    {59.281f, 59.531f, 27}, {61.195f, 61.445f, 7},
}};
}

namespace segment3 {
constexpr double Start = 61.446;
constexpr double VeilInBelow = 62.173;
constexpr double VeilOutFrom = 68.39;
constexpr int Image = 6;
}

namespace segment4 {
constexpr BeatWindows<8> FlashWindows{{
    {70.083, 70.313}, {72.005, 72.235}, {73.911, 74.141}, {75.833, 76.063},
    {77.774, 78.004}, {79.684, 79.914}, {81.594, 81.824}, {83.515, 83.745},
}};
constexpr BeatWindows<8> KickWindows{{
    {70.787, 71.017}, {72.709, 72.939}, {74.642, 74.872}, {76.552, 76.782},
    {78.477, 78.707}, {80.399, 80.629}, {82.309, 82.539}, {84.231, 84.461},
}};
constexpr float Kick = 20.0f;
constexpr float FieldOfView = 100.0f;
constexpr int TunnelTexture = 1; // generated texture
constexpr int FlashImage = 4;
constexpr int TunnelImage = 3;
constexpr float ScrollAlpha = 0.2f;
}

namespace segment5 {
constexpr double Start = 84.482;
constexpr BeatWindows<2> ScrollWindows{{{85.441, 85.671}, {87.358, 87.588}}};
constexpr double VeilInBelow = 86.4;
constexpr double VeilOutFrom = 87.602;
constexpr int Image = 7;
constexpr float ScrollAlpha = 0.2f;
}

namespace segment6 {
constexpr BeatWindows<8> FlightWindows{{
    {89.044, 89.274}, {90.966, 91.196}, {92.876, 93.106}, {94.797, 95.027},
    {96.723, 96.953}, {98.64, 98.87}, {100.566, 100.796}, {102.48, 102.71},
}};
constexpr BeatWindows<8> ScrollWindows{{
    {89.276, 89.506}, {91.198, 91.428}, {93.161, 93.391}, {95.045, 95.275},
    {97.001, 97.231}, {98.876, 99.106}, {100.798, 101.028}, {102.712, 102.942},
}};
constexpr BeatWindows<8> ZoomWindows{{
    {89.992, 90.222}, {91.913, 92.143}, {93.835, 94.065}, {95.756, 95.986},
    {97.674, 97.904}, {99.596, 99.826}, {101.525, 101.755}, {103.435, 103.665},
}};
constexpr float Zoom = 20.0f;
constexpr int Image = 8;
constexpr float ScrollAlpha = 0.1f;
}

namespace segment7 {
constexpr BeatWindows<8> SecondLayoutWindows{{
    {104.405, 104.925}, {106.319, 106.749}, {108.241, 108.671}, {110.162, 110.592},
    {112.072, 112.502}, {114.002, 114.432}, {115.912, 116.342}, {117.837, 118.267},
}};
constexpr BeatWindows<8> ZoomWindows{{
    {105.349, 105.579}, {107.274, 107.504}, {109.196, 109.426}, {111.117, 111.347},
    {113.031, 113.261}, {114.964, 115.194}, {116.882, 117.112}, {118.796, 119.026},
}};
constexpr float Zoom = 20.0f;
constexpr int WindowLayout = 2;
constexpr int OtherLayout = 1;
constexpr int WindowImage = 5;
constexpr int OtherImage = 27;
}

namespace segment8 {
constexpr double VeilOutFrom = 120.23;
constexpr int Image = 18;
}

namespace segment9 {
constexpr int BaseImage = 2;
constexpr std::array<ImageStep, 5> ImageSteps{{
    {123.593, 10, 25.0f}, {125.526, 11, 43.0f}, {127.432, 12, 35.0f},
    {129.361, 13, 23.0f}, {131.279, 14, 30.0f},
}};
constexpr double StepsBelow = 133.49;
}

namespace segment10 {
constexpr double Start = 136.321;
constexpr double VeilOutFrom = 139.45;
constexpr float FieldOfView = 40.0f;
constexpr int TunnelTexture = 2; // generated texture
constexpr int Image = 16;
}

namespace segment11 {
constexpr int Image = 15;
constexpr float Sway = 16.0f;
}

namespace segment12 {
constexpr double Start = 155.521;
constexpr int BaseImage = 22;
constexpr double BrightenAbove = 162.0;
constexpr float BrightenRate = 0.1f;
constexpr int LastImage = 17;
}

namespace segment13 {
constexpr double Start = 186.296;
constexpr float RedLayerFadeOut = 0.16118634f;
constexpr float LastImageFadeOut = 0.108648404f;
}
// clang-format on

// Segment 2: the image of the window holding t (compared in single
// precision), or 0 outside them.
int BeatImageWindowAt(float t);

// Segment 2's kick: soundLevel x 32 truncated toward zero, or 20 inside an image window.
int Segment2Kick(float t, float soundLevel);

// Segment 9: the step shown at t, or nullptr before the first and from 133.49 s on.
const ImageStep* PillarStepAt(float t);

// True when the frame at music time t draws the block scene: segments 3 and
// 11, and segment 6 outside its flight windows.
bool ShowsBlockScene(float t);
