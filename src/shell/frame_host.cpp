/*
 * Keeps the current frame host and a latched stop flag. SetFrameHost replaces the host and clears
 * the flag.
 */
#include "shell/frame_host.h"

#include "platform/gl.h"

namespace {
FrameHost currentHost;
bool stopRequested = false;
}

void SetFrameHost(FrameHost host)
{
    currentHost = std::move(host);
    stopRequested = false;
}

void PresentFrame()
{
    glFlush();
    // An empty swap is skipped, leaving only the flush.
    if (currentHost.swapBuffers) currentHost.swapBuffers();
}

double DisplayRefreshSeconds()
{
    return currentHost.refreshSeconds;
}

bool ShowStopRequested()
{
    // Once the host reports a stop, it is not asked again until the next SetFrameHost.
    if (!stopRequested && currentHost.stopRequested) stopRequested = currentHost.stopRequested();
    return stopRequested;
}
