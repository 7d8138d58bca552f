#include "platform/scaled_present.h"

#include <algorithm>

// Through gl.h: on Windows the framebuffer calls go through fetched entry points.
#include "platform/gl.h"

PictureFit FitPicture(int showWidth, int showHeight, int width, int height)
{
    const double scale = std::min(double(width) / showWidth, double(height) / showHeight);
    PictureFit fit;
    fit.width = std::max(1, int(showWidth * scale + 0.5));
    fit.height = std::max(1, int(showHeight * scale + 0.5));
    fit.x = (width - fit.width) / 2;
    fit.y = (height - fit.height) / 2;
    return fit;
}

void DrawScaledPicture(unsigned readFramebuffer, int showWidth, int showHeight, unsigned drawFramebuffer, int width,
                       int height)
{
    const PictureFit fit = FitPicture(showWidth, showHeight, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, showWidth, showHeight, fit.x, fit.y, fit.x + fit.width, fit.y + fit.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
}
