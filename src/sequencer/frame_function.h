#pragma once
// One frame of the show: the show clock read, segment choice, draw, present.

// Frees the music. Called on Esc and at the end of the show.
void Shutdown();

// Returns 1 when the show has ended (Shutdown has run, nothing presented), else 0.
int FrameFunction();

// Calls the segment whose window holds musicTime; segment 2 also gets
// rawLevel, the unscaled left-channel peak. Nothing else: the frame function
// sets up around it (and the segment tests call it straight).
void DrawSegmentFor(float musicTime, float rawLevel);

// A frame drawn and thrown away while a seek is primed: the show clock read
// (held at the moment being primed) and the segment drawn as in a frame, with
// nothing presented and no end check.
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

// The one way back to a fresh show, before loading: the shared records, the
// show clock held at 0 and every segment's, scene's and effect's persistent
// state and one-time set-up. Call with no GL context current or before a new context's
// first frame (GL objects of the old context are not deleted). Configuration
// set once by main (data folder, flight path, GL checks) is kept.
void ResetShow();
