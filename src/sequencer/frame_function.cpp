#include "sequencer/frame_function.h"

#include "effects/block_scene.h"
#include "loader/music_channel.h"
#include "scenes/flights.h"
#include "scenes/tunnels.h"
#include "sequencer/gl_check.h"
#include "sequencer/segments.h"
#include "sequencer/timeline.h"
#include "shell/frame_host.h"
#include "platform/gl.h"
#include "shell/show_state.h"

float startTick = 0.0f;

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
    demoClock.musicTime = MusicTimeFromBytes(MusicPosition());
    if (startTick == 0.0f) startTick = TickSeconds(ShowTickMilliseconds());
    demoClock.tickTime = static_cast<float>(ShowTickMilliseconds() * 0.001 - startTick);

    if (!loadingComplete) {
        PresentFrame();
        return 0;
    }

    glEnable(GL_DEPTH_TEST);
    glPushMatrix();

    demoClock.soundLevel = static_cast<float>(MusicLevel() & 0xFFFFu) / 32768.0f;
    const float t = demoClock.musicTime;
    const float rawLevel = SegmentIndexAt(t) == 2 ? static_cast<float>(MusicLevel() & 0xFFFFu) : 0.0f;
    DrawSegmentFor(t, rawLevel);
    CheckFrameGlErrors(t);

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
    demoClock.musicTime = MusicTimeFromBytes(MusicPosition());
    demoClock.tickTime = demoClock.musicTime;
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    demoClock.soundLevel = static_cast<float>(MusicLevel() & 0xFFFFu) / 32768.0f;
    const float t = demoClock.musicTime;
    DrawSegmentFor(t, SegmentIndexAt(t) == 2 ? static_cast<float>(MusicLevel() & 0xFFFFu) : 0.0f);
    glPopMatrix();
}

void ResetShow()
{
    startTick = 0.0f;
    ResetShowState();
    ResetSegments();
    ResetBlockScene();
    ResetTunnels();
    ResetFlights();
}
