#pragma once
// A desktop-GL compatibility context that shows nothing, drawing into a
// framebuffer object with colour, depth and stencil: on Linux EGL on Mesa's
// surfaceless platform (no display server needed), on Windows the context
// of a hidden window, on the page a WebGL 2 context of a hidden canvas.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer_object.h"

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Creates the context, makes it current and binds a width x height framebuffer.
    // On failure returns false and says why in *error.
    bool create(int width, int height, std::string* error);

    // A new framebuffer size (the old contents are lost); stays current.
    bool resize(int width, int height);

    void makeCurrent();
    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA bytes, rows top-down (row 0 is the top of the picture).
    std::vector<uint8_t> readPixels() const;

    // Read-back that does not wait for the picture: queueRead() starts
    // copying the picture drawn so far into pixel buffer `slot` (0 or 1) and
    // returns at once, so that the next picture can be drawn meanwhile;
    // takeRead(slot) then waits for that copy and gives the picture as
    // readPixels() does. Where the driver has no pixel buffers queueRead()
    // reads at once and takeRead() hands the picture over.
    static constexpr int ReadSlots = 2;
    void queueRead(int slot);
    std::vector<uint8_t> takeRead(int slot);
    // The same into `picture`, whose storage is reused when it has the
    // picture's size (a frame loop hands the same few buffers round).
    void takeRead(int slot, std::vector<uint8_t>& picture);

private:
    void destroyFramebuffer();
    void destroyPixelBuffers();

    void* display_ = nullptr; // EGLDisplay; on Windows the hidden SDL_Window; on the page none
    void* context_ = nullptr; // EGLContext, SDL_GLContext or the WebGL context handle
    FramebufferObject offscreen_;
    int width_ = 0;
    int height_ = 0;
    bool pixelBuffersTried_ = false;
    unsigned pixelBuffers_[ReadSlots] = {};      // 0 where the driver has none
    size_t pixelBufferBytes_[ReadSlots] = {};    // the storage each one has
    std::vector<uint8_t> readAtOnce_[ReadSlots]; // their stand-ins
};
