#pragma once
// One frame of the show: clock update, segment choice, draw, present.

// Tick seconds at the first frame; 0 means not taken yet. An offline or
// seeking driver may set it so that tickTime runs with musicTime.
extern float startTick;

// Returns 1 when the show has ended (Shutdown has run, nothing presented), else 0.
int FrameFunction();

// Draws the segment for the current DemoClock without presenting and without
// the end check (used to prime state and by the offline driver).
void DrawSegmentFor(float musicTime, float rawLevel);

// A frame drawn and thrown away while priming a start at a later time: the
// clock from the music channel with tickTime equal to musicTime, the segment
// drawn as in a frame, nothing presented and no end check.
void DrawDiscardedFrame();

// Back to the state before the first frame (startTick and every segment's,
// scene's and effect's persistent state); call with no GL context current
// or before a new context's first frame.
void ResetShow();
