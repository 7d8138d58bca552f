#pragma once
// The box tunnel, the winding tunnel and the textured box they share with the flights.

void DrawTexturedBox(float x, float y, float z, float hx, float hy, float hz, float repeatS, float repeatT,
                     unsigned texture);
void DrawBoxTunnel();
void DrawWindingTunnel();

// Forget both scenes' one-time set-ups (for a new context).
void ResetTunnels();
