#pragma once
// What the drawing code needs from whichever driver runs the show: the live
// window (SDL) or the offline renderer (EGL). Time comes from the show clock.
#include <functional>

struct FrameHost {
    std::function<void()> swapBuffers; // after glFlush; may be empty
    double refreshSeconds = 0.0;       // the display's refresh period; 0: none to wait for
};

void SetFrameHost(FrameHost host);

// glFlush, then the host's swap.
void PresentFrame();

// The display's refresh period of the current host (0 when there is none).
double DisplayRefreshSeconds();
