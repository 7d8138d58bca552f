/*
 * Forwards frame-phase marks to a single optional listener.
 */
#include "shell/frame_phases.h"

namespace {
FramePhaseListener listener = nullptr;
}

void SetFramePhaseListener(FramePhaseListener newListener)
{
    listener = newListener;
}

void MarkFramePhase(FramePhase next)
{
    // With no listener, a mark does nothing.
    if (listener) listener(next);
}
