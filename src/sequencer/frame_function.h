#pragma once
// One frame of the show: clock update, segment choice, draw, present.

// Tick seconds at the first frame; 0 means not taken yet. An offline or
// seeking driver may set it so that tickTime runs with musicTime.
extern float startTick;

// Frees the music. Called on Esc and at the end of the show.
void Shutdown();

// Returns 1 when the show has ended (Shutdown has run, nothing presented), else 0.
int FrameFunction();

// Draws the segment for the current DemoClock without presenting and without
// the end check (used to prime state and by the offline driver).
void DrawSegmentFor(float musicTime, float rawLevel);

// A frame drawn and thrown away while priming a start at a later time: the
// clock from the music channel with tickTime equal to musicTime, the segment
// drawn as in a frame, nothing presented and no end check.
void DrawDiscardedFrame();

// The one way back to a fresh show, before loading: the shared records,
// startTick and every segment's, scene's and effect's persistent state and
// one-time set-up. Call with no GL context current or before a new context's
// first frame (GL objects of the old context are not deleted). Configuration
// set once by main (data folder, flight path, GL checks) is kept.
void ResetShow();
