#include "effects/block_scene.h"

void DrawBlockScene() {}
void ResetBlockScene() {}
