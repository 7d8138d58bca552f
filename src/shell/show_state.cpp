/*
 * Defines the show's shared records with their start values; ResetShowState assigns each one a
 * freshly default-constructed value again.
 */
#include "shell/show_state.h"

DisplayMode displayMode;
Camera camera;
DemoClock demoClock;
TextureTable textureTable;
bool loadingComplete = false;
unsigned TunnelTexture = 0;
int FlightLayout = 0;

void ResetShowState()
{
    displayMode = DisplayMode{};
    camera = Camera{};
    demoClock = DemoClock{};
    textureTable = TextureTable{};
    loadingComplete = false;
    TunnelTexture = 0;
    FlightLayout = 0;
}
