#pragma once
// What the drawing code needs from whichever driver runs the show: the live
// window (SDL) or the offline renderer (EGL). Time comes from the show clock.
#include <functional>

struct FrameHost {
    std::function<void()> swapBuffers; // after glFlush; may be empty
    double refreshSeconds = 0.0;       // the display's refresh period; 0: none to wait for
    // Looks at the viewer's input: true when the viewer asked the show to end
    // (Esc, closing the window). Empty: nobody can.
    std::function<bool()> stopRequested{};
};

void SetFrameHost(FrameHost host);

// glFlush, then the host's swap.
void PresentFrame();

// The display's refresh period of the current host (0 when there is none).
double DisplayRefreshSeconds();

// Whether the viewer asked the current host's show to end: asks the host,
// and once it said so, stays true until the next SetFrameHost. Long work
// that runs outside the event loop (the start-up loading) asks between steps.
bool ShowStopRequested();
