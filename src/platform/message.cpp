/*
 * Reports messages to the user: each one is counted, remembered and written as a line to stderr,
 * then shown as a modal box when boxes are enabled and a window system is present. The box comes
 * from the Windows API, from a page-side handler under Emscripten, or from SDL elsewhere, where a
 * window system means a non-empty DISPLAY or WAYLAND_DISPLAY.
 */
#include "platform/message.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
bool boxesEnabled = true;
int shown = 0;
std::string lastShown;

#ifdef _WIN32
// Windows always has a desktop; its own message box, text as UTF-8.
bool WindowSystemPresent()
{
    return true;
}

std::wstring Wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    // The length includes the terminating null; a failed conversion still yields a one-character
    // string, so c_str() is usable.
    std::wstring wide(length > 0 ? length : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

void ShowBox(const std::string& text, const std::string& caption)
{
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
#elif defined(__EMSCRIPTEN__)
// The page is the window system: its message element shows the text.
bool WindowSystemPresent()
{
    return true;
}

// Nothing is shown when the page defines no vexilorShowMessage handler.
void ShowBox(const std::string& text, const std::string& caption)
{
    // clang-format off
    EM_ASM({
        if (Module.vexilorShowMessage) Module.vexilorShowMessage(UTF8ToString($0), UTF8ToString($1));
    }, text.c_str(), caption.c_str());
    // clang-format on
}
#else
bool WindowSystemPresent()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void ShowBox(const std::string& text, const std::string& caption)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}
#endif
}

void SetMessageBoxesEnabled(bool enabled)
{
    boxesEnabled = enabled;
}

int MessagesShown()
{
    return shown;
}

const std::string& LastMessage()
{
    return lastShown;
}

void ShowMessage(const std::string& text, const std::string& caption, const std::string& detail)
{
    ++shown;
    lastShown = text;
    if (detail.empty())
        std::fprintf(stderr, "vexilor: %s: %s\n", caption.c_str(), text.c_str());
    else
        std::fprintf(stderr, "vexilor: %s: %s (%s)\n", caption.c_str(), text.c_str(), detail.c_str());
    // Flushed so that the line is out before a box that blocks until it is dismissed.
    std::fflush(stderr);
    if (boxesEnabled && WindowSystemPresent()) ShowBox(text, caption);
}
