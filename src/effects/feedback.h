#pragma once
// Motion trails: the scene is drawn into the lower-left 512 x 512 pixels of
// the bound framebuffer, the previous picture is blended over it at 0.6, the
// result is copied back into the feedback texture on the graphics side and
// then stretched over the whole window.

// One black 512 x 512 RGB texture with linear filtering; made once.
void CreateFeedbackTexture();

// Draws drawScene into the 512 region with the current projection and blends
// the previous picture over it. Leaves the viewport on the whole window, the
// colour and depth buffers cleared and the modelview at identity.
void RenderWithFeedback(void (*drawScene)());

// Seeking from the scene's first frame: the picture is black again, as made.
void ClearFeedbackTexture();

// Seeking without the history: the trails are drawn from a black and from a
// white picture at once. The blend never widens the gap between two pictures
// and shrinks any gap above two levels, so after a dozen frames the true
// picture, whatever its history, lies within two levels of both; settling
// keeps the pixel half-way between them, within one level of it.
void StartBoundedFeedback();
void SettleBoundedFeedback();

// Stretches the feedback texture opaquely over the whole window.
void ShowFeedbackTexture();

// The texture's GL name (0 before CreateFeedbackTexture); forgetting it
// lets a new context start clean.
unsigned FeedbackTextureName();
void ForgetFeedbackTexture();
