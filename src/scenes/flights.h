#pragma once
// The block-field flights: the mast (by FlightLayout) and the four pillars,
// drawn strip by strip with a travelling twist, in black fog.

void DrawBlockFlight();
void DrawPillarFlight();

// How the strips are drawn. Plain is the display-list-per-strip loop, the
// reference and the fallback. Batched cuts the strips on the CPU into one
// vertex array (where the driver has fog coordinates and the viewport is the
// window), leaving to the scissor only the faces that reach behind the near
// plane; Fastest also gives those sixteen strips per scissor change where the
// driver has viewport arrays. All three give the same picture. Takes effect
// at each variant's next set-up.
enum class TwistPath { Fastest, Batched, Plain };
void SetTwistPath(TwistPath path);
// The way the last flight frame drew its strips.
TwistPath LastTwistPath();

// Forget both variants' one-time set-ups (for a new context).
void ResetFlights();

// Black exponential fog of the given density, switched on (start and end are
// set too, though the exponential mode ignores them).
void SetFlightFog(float start, float end, float density);

// Draws the display list once per screen strip, each strip turned about the
// y axis by 360 * sin(phase + 0.8 * i / 480) degrees.
void DrawScanlineTwist(unsigned list, float phase);
