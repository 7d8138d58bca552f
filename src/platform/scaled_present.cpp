#include "platform/scaled_present.h"

#include "platform/picture_fit.h"

// Through gl.h: on Windows the framebuffer calls go through fetched entry points.
#include "platform/gl.h"

void DrawScaledPicture(unsigned readFramebuffer, int showWidth, int showHeight, unsigned drawFramebuffer, int width,
                       int height)
{
    const PictureRect fit = FitCentred(width, height, showWidth, showHeight);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, showWidth, showHeight, fit.x, fit.y, fit.x + fit.width, fit.y + fit.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
}
