#pragma once
// The scanline twist of the block-field flights: a set of boxes drawn strip by
// strip across the screen, each strip turned about the y axis by
// 360 * sin(phase + 0.8 * i / 480) degrees. Three ways to draw it give the same
// picture; the scene only says what to draw and where the sphere goes.
#include <vector>

#include "scenes/twist/strip_batch.h"

// Plain is the display-list-per-strip loop, the reference and the fallback.
// Batched cuts the strips on the CPU into one vertex array (where the driver
// has fog coordinates and the viewport is the window), leaving to the scissor
// only the faces that reach behind the near plane; Fastest also gives those
// sixteen strips per scissor change where the driver has viewport arrays.
// Takes effect at each shape's next set-up.
enum class TwistPath { Fastest, Batched, Plain };
void SetTwistPath(TwistPath path);
// The way the last twist drew its strips.
TwistPath LastTwistPath();

// The boxes of one flight: a display list for the plain loop and the same
// boxes as data for the batched paths.
struct TwistShape {
    unsigned list = 0;
    std::vector<TwistBox> boxes;
    bool batched = false; // the batched paths may be used (set by PrepareTwist)
};

// After list and boxes are filled: chooses the shape's paths for the current
// driver and sets up what they need.
void PrepareTwist(TwistShape& shape);

// Whether this frame's twist goes through the batched paths; they draw the
// boxes with identity matrices, so what lies behind them (the sphere) is best
// drawn after them to let the depth test spare its shading.
bool TwistBatchedThisFrame(const TwistShape& shape);

// Draws the twist through the path chosen above, under the current matrices,
// scissor-clipped strip by strip. Leaves the last strip's scissor box and the
// scissor test off, as the plain loop does; the batched paths leave their last
// texture bound, where the loop's boxes unbind theirs.
void DrawTwist(const TwistShape& shape, float phase, bool batched);

// The plain loop alone: the display list once per screen strip.
void DrawScanlineTwist(unsigned list, float phase);

// Forget what the paths set up (for a new context).
void ResetTwist();
