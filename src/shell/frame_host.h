#pragma once
// What the drawing code needs from whichever driver runs the show: the live
// window (SDL, real ticks) or the offline renderer (EGL, virtual ticks).
#include <cstdint>
#include <functional>

struct FrameHost {
    std::function<void()> swapBuffers;          // after glFlush; may be empty
    std::function<uint32_t()> tickMilliseconds; // the millisecond tick counter
    double refreshSeconds = 0.0;                // the display's refresh period; 0: none to wait for
};

void SetFrameHost(FrameHost host);

// The tick counter of the current host (0 when none is set).
uint32_t ShowTickMilliseconds();

// glFlush, then the host's swap.
void PresentFrame();

// The display's refresh period of the current host (0 when there is none).
double DisplayRefreshSeconds();
