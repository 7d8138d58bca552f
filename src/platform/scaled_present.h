#pragma once
// The scaled present: the show's picture, drawn at its chosen size into its
// own framebuffer, is drawn into the window's framebuffer at a place (scaled
// to fit, or one pixel for one pixel), with black bars around it.

#include "base/picture_fit.h"
#include "platform/framebuffer_object.h"

// Draws the colour texture of `picture` as one quad with linear filtering
// through a small shader: Mesa's software renderer draws that about three
// times cheaper than a blit when the target has no depth buffer (the window
// asks for none; with one attached the quad costs as much as the blit). Only
// the bars are cleared. A picture placed one pixel for one pixel, or a driver
// without shaders, gets the blit. One per GL context: it keeps its shader.
class ScaledPresenter {
public:
    // Leaves picture.framebuffer bound for reading and drawFramebuffer for
    // drawing, the clear colour black, the scissor test off and every colour
    // channel writable; the rest of the GL state as it was.
    void draw(const FramebufferObject& picture, int showWidth, int showHeight, unsigned drawFramebuffer, int width,
              int height, const PictureRect& place);

private:
    bool tried_ = false;
    unsigned program_ = 0;
};

// The same picture by glBlitFramebuffer with linear filtering (nearest one
// pixel for one pixel), the whole target cleared first: the plain way, which
// the drawn one is compared against. Leaves the same state as draw.
void BlitScaledPicture(const FramebufferObject& picture, int showWidth, int showHeight, unsigned drawFramebuffer,
                       const PictureRect& place);
