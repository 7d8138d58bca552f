#pragma once
// The block-field flights: the mast (by FlightLayout) and the four pillars,
// drawn strip by strip with a travelling twist (scenes/twist), in black fog.

void DrawBlockFlight();
void DrawPillarFlight();

// Both variants' set-up GL state is applied again at their next frame; what
// their set-ups made (spheres, display lists, twist) is kept.
void RewindFlights();

// Forget both variants' one-time set-ups (for a new context).
void ResetFlights();

// Black exponential fog of the given density, switched on (start and end are
// set too, though the exponential mode ignores them).
void SetFlightFog(float start, float end, float density);
