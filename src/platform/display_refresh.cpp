/*
 * Gives display 0's frame period from SDL's current mode, or 1/60 when no rate is known.
 */
#include "platform/display_refresh.h"

#include <SDL.h>

double PrimaryDisplayRefreshSeconds()
{
    constexpr double Fallback = 1.0 / 60.0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0) return Fallback;
    // 144 Hz gives about 0.0069 seconds.
    return 1.0 / mode.refresh_rate;
}
