#include "platform/message.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace {
bool boxesEnabled = true;
int shown = 0;
std::string lastShown;

bool WindowSystemPresent()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
}

void setMessageBoxesEnabled(bool enabled)
{
    boxesEnabled = enabled;
}

int messagesShown()
{
    return shown;
}

const std::string& lastMessage()
{
    return lastShown;
}

void showMessage(const std::string& text, const std::string& caption, const std::string& detail)
{
    ++shown;
    lastShown = text;
    if (detail.empty())
        std::fprintf(stderr, "vexilor: %s: %s\n", caption.c_str(), text.c_str());
    else
        std::fprintf(stderr, "vexilor: %s: %s (%s)\n", caption.c_str(), text.c_str(), detail.c_str());
    std::fflush(stderr);
    if (boxesEnabled && WindowSystemPresent())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}
