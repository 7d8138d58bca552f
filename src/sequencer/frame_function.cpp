#include "sequencer/frame_function.h"

#include "effects/block_scene.h"
#include "effects/layer_program.h"
#include "loader/music_channel.h"
#include "platform/gl.h"
#include "scenes/flights.h"
#include "scenes/tunnels.h"
#include "sequencer/gl_check.h"
#include "sequencer/segments.h"
#include "sequencer/timeline.h"
#include "shell/frame_host.h"
#include "shell/show_clock.h"
#include "shell/show_state.h"

namespace {
// What loading left: the GL state (on the attribute stacks, one entry each,
// kept there while the show runs) and matrices, and the shared records the
// segments change.
struct LoadedState {
    bool kept = false;
    GLfloat projection[16] = {};
    GLfloat modelview[16] = {};
    GLfloat texture[16] = {};
    Camera camera;
    unsigned tunnelTexture = 0;
    int flightLayout = 0;
};
LoadedState loaded;

void SaveLoadedState()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glGetFloatv(GL_PROJECTION_MATRIX, loaded.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded.modelview);
    glGetFloatv(GL_TEXTURE_MATRIX, loaded.texture);
    loaded.camera = camera;
    loaded.tunnelTexture = TunnelTexture;
    loaded.flightLayout = FlightLayout;
    loaded.kept = true;
}

// Puts the GL state back as loading left it, keeping the saved copy for the next rewind.
void RestoreLoadedGlState()
{
    glPopClientAttrib();
    glPopAttrib();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    const struct {
        GLenum mode;
        const GLfloat* matrix;
    } matrices[] = {{GL_PROJECTION, loaded.projection}, {GL_MODELVIEW, loaded.modelview}, {GL_TEXTURE, loaded.texture}};
    for (const auto& m : matrices) {
        glMatrixMode(m.mode);
        glLoadMatrixf(m.matrix);
    }
    glMatrixMode(static_cast<GLenum>(mode));
}

// The show clock into DemoClock: music time and tick time.
void ReadShowClock()
{
    const ShowTime now = ShowClockNow();
    demoClock.musicTime = now.musicTime;
    demoClock.tickTime = now.tickTime;
}

// What every frame draws at DemoClock's music time: the depth test on, the
// modelview matrix pushed (left pushed), the level read, the segment drawn
// and its OpenGL errors reported. Returns the music time drawn.
float DrawClockFrame()
{
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    demoClock.soundLevel = static_cast<float>(MusicLevel() & 0xFFFFu) / 32768.0f;
    const float t = demoClock.musicTime;
    const float rawLevel = SegmentIndexAt(t) == 2 ? static_cast<float>(MusicLevel() & 0xFFFFu) : 0.0f;
    DrawSegmentFor(t, rawLevel);
    CheckFrameGlErrors(t);
    return t;
}
} // namespace

void Shutdown()
{
    FreeMusic();
}

void DrawSegmentFor(float t, float rawLevel)
{
    switch (SegmentIndexAt(t)) {
    case 1: Segment1(t); break;
    case 2: Segment2(t, rawLevel); break;
    case 3: Segment3(t); break;
    case 4: Segment4(t); break;
    case 5: Segment5(t); break;
    case 6: Segment6(t); break;
    case 7: Segment7(t); break;
    case 8: Segment8(t); break;
    case 9: Segment9(t); break;
    case 10: Segment10(t); break;
    case 11: Segment11(t); break;
    case 12: Segment12(t); break;
    default: Segment13(t); break;
    }
}

int FrameFunction()
{
    ReadShowClock();
    if (!loadingComplete) {
        PresentFrame();
        return 0;
    }

    const float t = DrawClockFrame();
    if (ShowHasEnded(t)) {
        Shutdown();
        return 1;
    }
    glPopMatrix();
    PresentFrame();
    return 0;
}

void DrawDiscardedFrame()
{
    ReadShowClock();
    DrawClockFrame();
    glPopMatrix();
}

void KeepLoadedState()
{
    if (loaded.kept) {
        glPopClientAttrib();
        glPopAttrib();
    }
    SaveLoadedState();
}

bool RewindShow()
{
    if (!loaded.kept) return false;
    RestoreLoadedGlState();
    // A window resized since loading: the viewport a fresh context of this size has.
    glViewport(0, 0, displayMode.width, displayMode.height);
    camera = loaded.camera;
    TunnelTexture = loaded.tunnelTexture;
    FlightLayout = loaded.flightLayout;
    ResetSegments();
    RewindBlockScene();
    ResetTunnels();
    RewindFlights();
    return true;
}

void ResetShow()
{
    HoldShowClockAt(0.0);
    loaded = LoadedState{}; // its stack entries went with the old context
    ResetShowState();
    ResetSegments();
    ResetBlockScene();
    ResetTunnels();
    ResetFlights();
    ResetLayerProgram();
}
