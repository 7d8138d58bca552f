#pragma once
// One frame of the show: clock update, segment choice, draw, present.
#include <cstdint>

// Tick seconds at the first frame; 0 means not taken yet. An offline or
// seeking driver may set it so that tickTime runs with musicTime.
extern float startTick;

// The tick counter of a clock on which tickTime is the music time in whole
// milliseconds: it reads TicksAtMusicTime(t) with startTick taken at
// TickBaseMs, a base above 0 so that startTick is never "not taken yet".
// The offline clock, and the live show while paused, run so.
constexpr uint32_t TickBaseMs = 1000;
uint32_t TicksAtMusicTime(double t);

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

// Keeps the state loading left (GL state and matrices, the shared records the
// segments change) for RewindShow. Call once loading is complete, with the
// show's context current; it holds one entry on each GL attribute stack.
void KeepLoadedState();

// Going back in the same context: the state KeepLoadedState kept and every
// segment's, scene's and effect's persistent state as before the first frame,
// while what was loaded and made (textures, pictures, model, meshes, display
// lists, the feedback texture) stays. A seek from here (SeekTo) gives the frame
// a fresh show gives. False, changing nothing, when no state was kept.
bool RewindShow();

// The one way back to a fresh show, before loading: the shared records,
// startTick and every segment's, scene's and effect's persistent state and
// one-time set-up. Call with no GL context current or before a new context's
// first frame (GL objects of the old context are not deleted). Configuration
// set once by main (data folder, flight path, GL checks) is kept.
void ResetShow();
