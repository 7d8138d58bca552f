#pragma once
// The winding tunnel's centre line and rings: 13 rings round the tube (ring
// 12 closes it on ring 0) by 32 points along it, recomputed every frame.

constexpr int WindingRingCount = 13;
constexpr int WindingPointCount = 32;

struct WindingTunnelPoints {
    float p[WindingRingCount][WindingPointCount][3];
};

// Points at show time `time`. The first cross-section is always the circle of
// radius 6 round the x axis at x = 0; the radius shrinks by 1/6 per point.
void ComputeWindingTunnelPoints(float time, WindingTunnelPoints& points);
