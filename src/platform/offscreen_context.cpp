/*
 * Manages the framebuffer of an offscreen GL context and reads pictures back from it, flipping
 * GL's bottom-up rows to top-down. A read either happens at once in readPixels() or is queued into
 * one of two pixel buffers, generated on first use when the context has GL 2.1 or
 * GL_ARB_pixel_buffer_object, and taken later by mapping; without them the slot holds a picture
 * read at once. resize() drops the pixel buffers along with the framebuffer, so they are made and
 * sized again for the new dimensions.
 */
#include "platform/offscreen_context.h"

#include "platform/framebuffer_object.h"

#include "platform/gl.h"
#include "platform/gl_extensions.h"

#include <cstring>

namespace {
// Rows of a bottom-up picture, top-down, into `topDown`: a buffer of the
// right size keeps its storage, so no page is zero-filled or touched afresh.
void FlipRows(const uint8_t* bottomUp, int width, int height, std::vector<uint8_t>& topDown)
{
    const size_t row = static_cast<size_t>(width) * 4;
    topDown.resize(row * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], bottomUp + static_cast<size_t>(height - 1 - y) * row, row);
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
    for (size_t& bytes : pixelBufferBytes_) bytes = 0;
    for (std::vector<uint8_t>& picture : readAtOnce_) picture.clear();
    // Reset so that the next queueRead() checks for support and generates buffers again.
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
    // Storage once per size: takeRead() has unmapped the slot before it comes
    // round again, so nothing waits, and the pages stay the driver's.
    const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
    // Reallocated only when the size changes: 640 x 480 needs 1228800 bytes, kept from frame to
    // frame.
    if (pixelBufferBytes_[slot] != bytes) {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        pixelBufferBytes_[slot] = bytes;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, so the call queues
    // the copy instead of waiting for it.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

std::vector<uint8_t> OffscreenContext::takeRead(int slot)
{
    std::vector<uint8_t> picture;
    takeRead(slot, picture);
    return picture;
}

void OffscreenContext::takeRead(int slot, std::vector<uint8_t>& picture)
{
    if (slot < 0 || slot >= ReadSlots) {
        picture.clear();
        return;
    }
    if (!pixelBuffers_[slot]) {
        picture = std::move(readAtOnce_[slot]);
        return;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers_[slot]);
    // Mapping waits for the queued copy; if mapping fails, the picture comes back empty.
    if (const void* mapped = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY)) {
        FlipRows(static_cast<const uint8_t*>(mapped), width_, height_, picture);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {
        picture.clear();
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool OffscreenContext::resize(int width, int height)
{
    destroyFramebuffer();
    const bool complete = CreateFramebufferObject(offscreen_, width, height);
    width_ = width;
    height_ = height;
    // The viewport follows the new size even when the framebuffer is incomplete; the result
    // reports completeness.
    glViewport(0, 0, width, height);
    return complete;
}

std::vector<uint8_t> OffscreenContext::readPixels() const
{
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown;
    FlipRows(bottomUp.data(), width_, height_, topDown);
    return topDown;
}
