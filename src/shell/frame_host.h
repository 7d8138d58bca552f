#pragma once
// What the drawing code needs from whichever driver runs the show: the live
// window (SDL, real ticks) or the offline renderer (EGL, virtual ticks).
#include <cstdint>
#include <functional>

struct FrameHost {
    std::function<void()> swapBuffers;          // after glFlush; may be empty
    std::function<uint32_t()> tickMilliseconds; // the millisecond tick counter
};

void SetFrameHost(FrameHost host);

// The tick counter of the current host (0 when none is set).
uint32_t ShowTickMilliseconds();

// glFlush, then the host's swap.
void PresentFrame();

// Frees the music. Called on Esc and at the end of the show.
void Shutdown();
