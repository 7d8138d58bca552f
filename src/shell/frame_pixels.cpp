#include "shell/frame_pixels.h"

#include "platform/gl.h"
#include "platform/gl_extensions.h"

namespace {
FramePixels current = FramePixels::Shown;
bool discarding = false;

bool CanDiscard()
{
    return GlVersionAtLeast(3, 0) || HasGlExtension("GL_EXT_transform_feedback");
}

void Discard(bool discard)
{
    if (discard == discarding) return;
    if (discard)
        glEnable(GL_RASTERIZER_DISCARD);
    else
        glDisable(GL_RASTERIZER_DISCARD);
    discarding = discard;
}
} // namespace

void SetFramePixels(FramePixels pixels)
{
    current = pixels;
    // Asked of the context each time: the offline show makes a new one on a fresh start.
    Discard(pixels != FramePixels::Shown && CanDiscard());
}

bool FramePixelsShown()
{
    return current == FramePixels::Shown;
}

void BeginFeedbackPixels()
{
    if (current == FramePixels::FeedbackOnly) Discard(false);
}

void EndFeedbackPixels()
{
    if (current == FramePixels::FeedbackOnly && CanDiscard()) Discard(true);
}
