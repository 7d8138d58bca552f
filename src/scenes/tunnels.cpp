#include "scenes/tunnels.h"

void DrawTexturedBox(float, float, float, float, float, float, float, float, unsigned) {}
void DrawBoxTunnel() {}
void DrawWindingTunnel() {}
void ResetTunnels() {}
