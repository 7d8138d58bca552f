#pragma once
// The screen strips of the scanline twist: strip 1 at the top of the window,
// strip StripCount at the bottom, each (height div StripCount) + 1 rows high.

constexpr int StripCount = 480;

struct ScissorBox {
    int x = 0;
    int y = 0; // bottom row, GL window coordinates
    int width = 0;
    int height = 0;
};

// Strip i (1..StripCount) of a width x height window.
ScissorBox StripScissorBox(int i, int width, int height);

// Degrees strip i (1..StripCount) turns the structure about y: the twist
// grows by TwistRange radians from the top strip to the bottom one.
constexpr float TwistRange = 0.8f;
float StripTwistDegrees(int i, float phase);
