#pragma once
// 2D layers over (or instead of) a 3D scene, in a virtual 640 x 480 screen
// with its origin at the top left, whatever the window's size. Every quad
// maps its whole texture once: s runs 0..1 left to right, t runs 1..0 top to
// bottom. Colours are clamped by GL, so a fade's alpha below 0 draws nothing.

// Alpha blend, texturing on, lighting and depth test off; pushes both
// matrices and loads the 640 x 480 top-left ortho. Leaves the modelview current.
void Begin2D();
// Pops the projection, then the modelview. Blend and enable state stay.
void End2D();

// Image NN (1..28) over the whole virtual screen, moved to (x, y).
void DrawImage(int image, float x, float y, float r, float g, float b, float a);
// Image NN widened by growX on the left and right and by growY at the top and bottom.
void DrawImageStretched(int image, float x, float y, float growX, float growY, float r, float g, float b, float a);
// Generated texture 9 over the whole virtual screen.
void DrawTintLayer(float r, float g, float b, float a);
// Image 09 sliding vertically by ten image heights per second of tickTime.
void DrawScrollOverlay(float x, float y, float r, float g, float b, float a);
// An untextured white quad over the whole screen; leaves the alpha blend set.
void DrawWhiteVeil(float alpha);

// The screen blend: black source texels leave the picture beneath untouched.
void UseScreenBlend();
// The alpha blend, as Begin2D sets it.
void UseAlphaBlend();

// Layers that would leave every pixel as it is are not drawn (on by default);
// off draws them all, the reference that comparisons check against.
void SetInvisibleLayersSkipped(bool skip);
// Layers not drawn so far in this process.
int SkippedLayerCount();
