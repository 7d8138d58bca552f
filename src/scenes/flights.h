#pragma once
// The block-field flights: the mast (by FlightLayout) and the four pillars,
// drawn strip by strip with a travelling twist, in black fog.

void DrawBlockFlight();
void DrawPillarFlight();

// Forget both variants' one-time set-ups (for a new context).
void ResetFlights();
