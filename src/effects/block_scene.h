#pragma once
// The tumbling cross of red blocks inside the textured sky, seen through the feedback blur.

void DrawBlockScene();

// Puts the spin where `frames` drawn frames of the scene leave it, by the same
// single-precision additions in the same order, without drawing (seeking).
void SetBlockSpinAfterFrames(int frames);

// Seeking: how the next frame drawn starts the trails afresh. Black: it blends
// with a black picture, as the scene's first frame ever. Bounded: for an
// unknown history, the trails are drawn from a black and a white picture at
// once until SettleTrails() keeps the pixels between them.
enum class TrailStart { Black, Bounded };
void StartTrailsOnNextFrame(TrailStart start);
void SettleTrails();

// Back to the state before the scene's first frame, keeping what its set-up
// made (sky sphere, block model, feedback texture): the set-up's GL state is
// applied again, the spin starts at 0 and the trails from black.
void RewindBlockScene();

// Forget the one-time set-up, spin angles and GL objects (for a new context).
void ResetBlockScene();
