#pragma once
// The tumbling cross of red blocks inside the textured sky, seen through the feedback blur.

void DrawBlockScene();

// Forget the one-time set-up, spin angles and GL objects (for a new context).
void ResetBlockScene();
