#include "platform/offscreen_context.h"

#include "platform/framebuffer_object.h"

#include <GL/gl.h>
#include <cstring>

void OffscreenContext::destroyFramebuffer()
{
    DeleteFramebufferObject(offscreen_);
}

bool OffscreenContext::resize(int width, int height)
{
    destroyFramebuffer();
    const bool complete = CreateFramebufferObject(offscreen_, width, height);
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    return complete;
}

std::vector<uint8_t> OffscreenContext::readPixels() const
{
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(row * height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row);
    return topDown;
}
