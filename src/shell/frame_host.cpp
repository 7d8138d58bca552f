#include "shell/frame_host.h"

#include "platform/gl.h"

namespace {
FrameHost currentHost;
}

void SetFrameHost(FrameHost host)
{
    currentHost = std::move(host);
}

void PresentFrame()
{
    glFlush();
    if (currentHost.swapBuffers) currentHost.swapBuffers();
}

double DisplayRefreshSeconds()
{
    return currentHost.refreshSeconds;
}
