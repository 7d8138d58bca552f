#pragma once
// The show's window: an OpenGL compatibility context in a framed window or a
// borderless window over the whole desktop. The show draws into a framebuffer
// object that is put on the window keeping its 4:3 shape, with black bars:
// in a window at the largest 4:3 size that fits the client area (one pixel
// for one pixel), full screen at its chosen size scaled to fit. The desktop's
// own mode never changes.
#include "base/picture_fit.h"
#include "platform/framebuffer_object.h"
#include "platform/scaled_present.h"

#include <cstdint>
#include <string>
#include <vector>

struct WindowSettings {
    const char* title = "";
    // The size the show draws at full screen; the window's client size
    // otherwise, in 96-dpi pixels (twice as many on a 192-dpi display).
    int width = 640;
    int height = 480;
    bool fullscreen = false;
    // Where switching over leads: the size the show draws at when a window
    // goes full screen, and the client size when full screen becomes a window.
    int fullscreenWidth = 640;
    int fullscreenHeight = 480;
    int windowedWidth = 800;
    int windowedHeight = 600;
    bool vsync = false; // wait for the display's refresh when presenting
};

enum class WindowEvent {
    Escape,
    Close,
    Resize,
    Expose, // the window's content must be shown again
    Space,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    Tab,
    ToggleFullscreen, // F11 or Alt+Enter
    Screenshot,       // F12
};

// Connects to the display for the rest of the process (the GL driver stays
// loaded between the chooser and the main window) and measures the desktop.
// False with no display.
bool OpenDisplay(int* desktopWidth, int* desktopHeight, std::string* error);

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window with its context current. On failure *message is the
    // text to show the viewer and *detail says why.
    bool open(const WindowSettings& settings, std::string* message, std::string* detail);

    // The size the show draws at.
    int showWidth() const { return showWidth_; }
    int showHeight() const { return showHeight_; }
    bool fullscreen() const { return fullscreen_; }

    // After a change of the window's size: the size the show draws at follows
    // the client area in a window. True when it changed (the picture so far
    // is kept, scaled, so it can be shown again).
    bool followWindowSize();

    // Switches between the window and full screen; the context, and so the
    // show's textures and state, stay. Then followWindowSize() applies.
    void setFullscreen(bool fullscreen);

    // Shows the frame: puts the show's picture on the window with its bars,
    // the overlay over it, and swaps. Can be called again to show the same
    // picture (after an expose, while paused).
    void present();

    // A small picture (one line of text) over the picture's top-left corner:
    // top-down RGBA, each pixel drawn as a square of one 240th of the shown
    // picture's height. Empty pixels: none.
    void setOverlay(std::vector<uint8_t> rgba, int width, int height);

    // A band along the picture's bottom edge, drawn as the overlay is and
    // stretched to the picture's whole width; overlayColumns() wide, it is
    // drawn one of its pixels a square. Empty pixels: none. Neither overlay
    // is part of the picture readPicture() gives.
    void setBottomOverlay(std::vector<uint8_t> rgba, int width, int height);
    int overlayColumns();

    // The show's last picture at its own size, top-down RGBA.
    std::vector<uint8_t> readPicture();

    // While a seek prepares, the show draws unseen frames into its picture:
    // the picture shown so far is kept aside with `mark` (top-down RGBA,
    // each pixel a square as the overlay's) over its top-right corner, and
    // present() shows that until released. Nothing of it reaches
    // readPicture(). Without framebuffer objects nothing is kept: present()
    // then shows nothing new.
    void holdPicture(const std::vector<uint8_t>& mark, int markWidth, int markHeight);
    void releasePicture();

    // Waits at most timeoutMs for window events and collects them.
    void waitEvents(int timeoutMs, std::vector<WindowEvent>* events);

private:
    struct Overlay {
        unsigned texture = 0;
        unsigned framebuffer = 0; // the texture's, to blit from
        std::vector<uint8_t> pixels;
        int width = 0;
        int height = 0;
        bool dirty = false; // pixels not yet in the texture
    };

    bool makeFramebuffer(int width, int height);
    PictureRect shownPlace(int width, int height) const;
    void drawOverlay(Overlay& overlay, int x, int top, int width, int scale);
    static void setPixels(Overlay& overlay, std::vector<uint8_t> rgba, int width, int height);
    static void uploadPicture(unsigned* texture, unsigned* framebuffer, const std::vector<uint8_t>& rgba, int width,
                              int height);

    void* window_ = nullptr;
    void* context_ = nullptr;
    uint32_t windowId_ = 0;
    FramebufferObject picture_;
    FramebufferObject held_; // the picture shown while a seek prepares
    int heldWidth_ = 0;
    int heldHeight_ = 0;
    bool holding_ = false;
    ScaledPresenter presenter_; // its shader belongs to this window's context
    Overlay overlay_;
    Overlay bottomOverlay_;
    int showWidth_ = 0;
    int showHeight_ = 0;
    bool fullscreen_ = false;
    int fullscreenWidth_ = 0;
    int fullscreenHeight_ = 0;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    bool framebuffers_ = false;
    bool videoStarted_ = false;
    bool placed_ = false; // the window's place before full screen is known
    int windowedX_ = 0;
    int windowedY_ = 0;
};
