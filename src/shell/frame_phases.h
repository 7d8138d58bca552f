#pragma once
// Where a frame's time goes: the drawing code marks the boundaries between its
// phases; only the whole-show benchmark listens (it finishes the GL work at
// each mark and times it). Without a listener a mark costs one test.

enum class FramePhase {
    Scene,    // the 3D scene (and the clears before it)
    Feedback, // the block scene's blend, copy and stretch of its picture
    Layers,   // the 2D picture layers over the scene
};
constexpr int FramePhaseCount = 3;

using FramePhaseListener = void (*)(FramePhase next);

// nullptr stops listening.
void SetFramePhaseListener(FramePhaseListener listener);

// The frame moves on to the given phase.
void MarkFramePhase(FramePhase next);
