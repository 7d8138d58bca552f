#include "scenes/flights.h"

void DrawBlockFlight() {}
void DrawPillarFlight() {}
void ResetFlights() {}
