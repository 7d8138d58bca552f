#include "sequencer/gl_check.h"

#include <cstdio>

#include "platform/gl.h"

namespace {
// A lost context can report an error forever; a frame never raises more than a few kinds.
constexpr int MostErrorsPerFrame = 8;

bool checking = false;
}

void SetFrameGlChecks(bool enabled)
{
    checking = enabled;
}

int CheckFrameGlErrors(float musicTime)
{
    if (!checking) return 0;
    int reported = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR && reported < MostErrorsPerFrame; error = glGetError()) {
        std::fprintf(stderr, "vexilor: OpenGL error 0x%04x in the frame at %.3f s\n", static_cast<unsigned>(error),
                     static_cast<double>(musicTime));
        ++reported;
    }
    return reported;
}
