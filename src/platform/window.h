#pragma once
// The show's window: an OpenGL compatibility context in a framed window, or a
// borderless window over the whole desktop where the show draws at its chosen
// size into a framebuffer object that is scaled to fit (black bars keep the
// aspect). The desktop's own mode never changes.
#include "platform/framebuffer_object.h"
#include <cstdint>
#include <string>
#include <vector>

struct WindowSettings {
    const char* title = "";
    int width = 640;  // the size the show draws at
    int height = 480;
    bool fullscreen = false;
};

enum class WindowEvent { Escape, Close, Resize };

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

    // True when the show draws into the scaled framebuffer (full screen).
    bool scaled() const { return offscreen_.framebuffer != 0; }

    // The window's drawable size in pixels (HiDPI aware).
    void drawableSize(int* width, int* height) const;

    // Shows the frame: scales the show's framebuffer over the window first if
    // there is one, then swaps.
    void present();

    // Waits at most timeoutMs for window events and collects them.
    void waitEvents(int timeoutMs, std::vector<WindowEvent>* events);

private:
    bool createFramebuffer(int width, int height);

    void* window_ = nullptr;
    void* context_ = nullptr;
    uint32_t windowId_ = 0;
    FramebufferObject offscreen_;
    int showWidth_ = 0;
    int showHeight_ = 0;
    bool videoStarted_ = false;
};
