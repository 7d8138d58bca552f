#pragma once
// The live show's frame timer, as a 20 ms system timer paces it: ticks fall
// on a fixed grid of periods; a tick that falls while a frame is drawn stays
// pending, and several pending ticks are one. So a frame that overruns its
// slot is followed at once by the next, never by idle time, and a stall is
// followed by one frame, never by a burst of catch-up frames. Times are
// millisecond tick counts, which wrap.
#include <cstdint>

struct FrameTick {
    uint32_t tick;    // the grid tick the next frame answers
    uint32_t startAt; // when it starts: that tick, or at once when it is already pending
};

// The next frame after one that answered `lastTick` and finished at `now`.
FrameTick NextFrameTick(uint32_t lastTick, uint32_t now, uint32_t period);
