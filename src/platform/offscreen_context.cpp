#include "platform/offscreen_context.h"

#include "platform/framebuffer_object.h"

#include "platform/gl.h"
#include "platform/gl_extensions.h"

#include <cstring>

namespace {
// Rows of a bottom-up picture, top-down.
std::vector<uint8_t> FlipRows(const uint8_t* bottomUp, int width, int height)
{
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> topDown(row * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], bottomUp + static_cast<size_t>(height - 1 - y) * row, row);
    return topDown;
}
}

void OffscreenContext::destroyFramebuffer()
{
    destroyPixelBuffers();
    DeleteFramebufferObject(offscreen_);
}

void OffscreenContext::destroyPixelBuffers()
{
    for (unsigned& buffer : pixelBuffers_)
        if (buffer) glDeleteBuffers(1, &buffer), buffer = 0;
    for (std::vector<uint8_t>& picture : readAtOnce_) picture.clear();
    pixelBuffersTried_ = false;
}

void OffscreenContext::queueRead(int slot)
{
    if (slot < 0 || slot >= ReadSlots) return;
    if (!pixelBuffersTried_) {
        pixelBuffersTried_ = true;
        if (GlVersionAtLeast(2, 1) || HasGlExtension("GL_ARB_pixel_buffer_object"))
            glGenBuffers(ReadSlots, pixelBuffers_);
    }
    if (!pixelBuffers_[slot]) {
        readAtOnce_[slot] = readPixels();
        return;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[slot]);
    // Fresh storage each time: the driver need not wait for an earlier map to end.
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width_) * height_ * 4, nullptr, GL_STREAM_READ);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

std::vector<uint8_t> OffscreenContext::takeRead(int slot)
{
    if (slot < 0 || slot >= ReadSlots) return {};
    if (!pixelBuffers_[slot]) return std::move(readAtOnce_[slot]);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[slot]);
    std::vector<uint8_t> picture;
    if (const void* mapped = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY)) {
        picture = FlipRows(static_cast<const uint8_t*>(mapped), width_, height_);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return picture;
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
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    return FlipRows(bottomUp.data(), width_, height_);
}
