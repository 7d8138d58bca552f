/*
 * Turns the segment timing tables into per-frame answers: fade levels, segment 2's image and kick,
 * segment 9's pillar step, and whether a frame draws the block scene.
 */
#include "sequencer/segment_timing.h"

#include "sequencer/timeline.h"

float FadeUp(float t, double t0, float k)
{
    return static_cast<float>((t - t0) * k);
}

float FadeDown(float t, double t0, float k)
{
    // Unclamped: with k = 1.3755158 it reaches 0 about 0.727 s after t0 and then goes negative.
    return static_cast<float>(1.0 - (t - t0) * k);
}

int BeatImageWindowAt(float t)
{
    // Float bounds, so the comparison stays in single precision.
    for (const ImageWindow& window : segment2::ImageWindows)
        if (window.from <= t && t < window.below) return window.image;
    return 0;
}

int Segment2Kick(float t, float soundLevel)
{
    if (BeatImageWindowAt(t) != 0) return segment2::WindowKick;
    return static_cast<int>(soundLevel * segment2::KickScale);
}

const ImageStep* PillarStepAt(float t)
{
    if (static_cast<double>(t) >= segment9::StepsBelow) return nullptr;
    const ImageStep* shown = nullptr;
    // Steps are ascending, so the last one started wins: t = 126 gives image 11.
    for (const ImageStep& step : segment9::ImageSteps)
        if (static_cast<double>(t) >= step.from) shown = &step;
    return shown;
}

bool ShowsBlockScene(float t)
{
    switch (SegmentIndexAt(t)) {
    case 3:
    case 11: return true;
    // Flight windows replace the block scene.
    case 6: return !InAnyWindow(t, segment6::FlightWindows);
    default: return false;
    }
}
