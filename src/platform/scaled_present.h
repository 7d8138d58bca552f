#pragma once
// The scaled full screen's present: the show's picture, drawn at its chosen
// size into its own framebuffer, is drawn into the window's framebuffer
// scaled to fit, keeping its aspect (FitCentred), with black bars.

// Draws the picture of readFramebuffer into drawFramebuffer. Leaves both
// bound (read, draw), the clear colour black, the scissor test off and every
// colour channel writable.
void DrawScaledPicture(unsigned readFramebuffer, int showWidth, int showHeight, unsigned drawFramebuffer, int width,
                       int height);
