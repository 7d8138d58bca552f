#include "shell/frame_timer.h"

FrameTick NextFrameTick(uint32_t lastTick, uint32_t now, uint32_t period)
{
    const uint32_t next = lastTick + period;
    // Compared as a difference, so that the counter wrapping changes nothing.
    const int32_t late = static_cast<int32_t>(now - next);
    if (late < 0) return {next, next};
    // Every tick up to now has fallen; they are one pending tick, the last.
    const uint32_t pending = next + static_cast<uint32_t>(late) / period * period;
    return {pending, now};
}
