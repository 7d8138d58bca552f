/*
 * Fills the 13 × 32 grid of the winding tunnel's points for one show time. Each point sits on a
 * ring around a sine-and-cosine centre line, and the centre line is shifted so its mouth lies on
 * the x axis.
 */
#include "scenes/winding_tunnel_points.h"

#include "base/same_math.h"

void ComputeWindingTunnelPoints(float time, WindingTunnelPoints& points)
{
    constexpr double Pi = 3.14159265358979323846;
    // Single-precision reciprocals of the curve's divisors.
    constexpr float Inv29 = 1.0f / 29.0f;
    constexpr float Inv13 = 1.0f / 13.0f;
    constexpr float Inv33 = 1.0f / 33.0f;
    constexpr float Inv17 = 1.0f / 17.0f;

    const float phase = 10.0f * time;
    // The terms in phase alone pull the mouth back onto the x axis.
    const double mouthY = 2.0 * SameSin(phase * Inv29) + SameCos(phase * Inv13);
    const double mouthZ = 2.0 * SameCos(phase * Inv33) + SameSin(phase * Inv17);
    for (int r = 0; r < WindingRingCount; ++r) {
        // Ring 12 gives a = 2π, which is ring 0's angle, so the tube closes.
        const double a = r * Pi / 6.0;
        const double cosA = SameCos(a);
        const double sinA = SameSin(a);
        for (int k = 0; k < WindingPointCount; ++k) {
            // After the factor 2 below, the radius is 2w: 6 at k = 0, shrinking by 1/6 per point
            // to about 0.83 at k = 31.
            const double w = 3.0 - k / 12.0;
            const float u = 2.0f * k + phase;
            float* out = points.p[r][k];
            out[0] = float(k);
            // At k = 0, u equals phase, so the curve terms cancel mouthY and only 2w·cos a
            // remains, which puts the first cross-section on the circle.
            out[1] = float(2.0 * (2.0 * SameSin(u * Inv29) + SameCos(u * Inv13) + w * cosA - mouthY));
            out[2] = float(2.0 * (2.0 * SameCos(u * Inv33) + SameSin(u * Inv17) + w * sinA - mouthZ));
        }
    }
}
