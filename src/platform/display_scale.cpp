/*
 * Turns a display's DPI into a layout scale. DisplayDpi tries SDL, then the X screen's physical
 * size, then 96. WindowSizeScale opens a hidden probe window to learn whether the window system
 * already scales sizes, and only asks for the DPI when it does not.
 */
#include "platform/display_scale.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float BaseDpi = 96.0f;
}

float DisplayScale(float verticalDpi)
{
    // Quarter steps, so that a screen near 96 dpi keeps the layout's own pixels.
    const float scale = std::round(verticalDpi / BaseDpi * 4.0f) / 4.0f;
    // 144 dpi gives 6 quarters, or 1.5; 120 gives 1.25; 72 gives 0.75, which is raised to 1.
    return std::clamp(scale, 1.0f, 4.0f);
}

float DisplayDpi(SDL_Window* window)
{
    float vertical = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), nullptr, nullptr, &vertical) == 0 && vertical > 0.0f)
        return vertical;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        Display* display = info.info.x11.display;
        const int screen = DefaultScreen(display);
        const int millimetres = DisplayHeightMM(display, screen);
        // Dots per inch from pixel height over millimetre height; 1080 pixels over 300 mm gives
        // about 91.4.
        if (millimetres > 0) return DisplayHeight(display, screen) * 25.4f / millimetres;
    }
#endif
    return BaseDpi;
}

float WindowSizeScale()
{
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                         SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!probe) return 1.0f;
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(probe, &width, &height);
    SDL_GetWindowSizeInPixels(probe, &pixelWidth, &pixelHeight);
    // A drawable wider than its window means sizes are already logical, so scaling them again
    // would double them.
    const float scale = pixelWidth > width ? 1.0f : DisplayScale(DisplayDpi(probe));
    SDL_DestroyWindow(probe);
    return scale;
}
