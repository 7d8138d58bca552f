#pragma once
// Starting the show at time T: the earlier moments at which a frame must be
// drawn (off screen, discarded) so that the persistent state (projection,
// fog, Camera.fovY, FlightLayout, beatImage, the block scene) is what a viewer
// who watched from the start would have at T.
#include <cstddef>
#include <vector>

// The frames that leave state a later frame reads: the last frame of every
// earlier segment and one after each switch inside T's own segment.
std::vector<double> PrimingTimes(double t);

// Continuous play draws one frame every 20 ms from 0; the number of those
// strictly before music time t that draw the block scene (its spin count).
int BlockSceneFramesBefore(double t);

// One discarded frame of a seek. blockFramesBefore is, for a frame that draws
// the block scene, the number of block-scene frames continuous play drew
// before it (the spin it starts from); -1 for every other frame. startsTrails
// marks the block-scene frame that starts the trails afresh: blended with
// black when it is the show's first, else drawn from a black and a white
// picture at once, settled half-way between them after the last frame.
struct PrimingFrame {
    double time;
    int blockFramesBefore;
    bool startsTrails;
};

// The discarded frames for a frame at t, ascending: PrimingTimes for t and for
// each trail frame, with the last block-scene frames of continuous play
// before t (the trail, long enough that the feedback trails are what a viewer
// saw) and the one before them (the trail's seed) in place of any other
// block-scene frame from the first of them on. Drawn from a settled seed, a
// pixel the trail does not reach ends within a level of continuous play: the
// blend's 8-bit rounding leaves it at most one level either side of the scene.
std::vector<PrimingFrame> SeekPlan(double t);

// The one way to start or seek to t from a fresh show or an earlier time: for
// each frame of SeekPlan(t), holds the show clock at its moment and draws it,
// discarded (DrawDiscardedFrame), each block-scene frame from the spin
// continuous play had; then leaves the spin where continuous play had it just
// before t and the clock held at t, so the next frame drawn (at t) is the one
// a viewer saw. The discarded frames are drawn unseen (shell/frame_pixels.h):
// only the trail's feedback pictures, which later frames read, are drawn.
void SeekTo(double t);

// SeekTo a step at a time, so that the live show stays answering between
// the discarded frames: step() until done(), from the same starting state
// SeekTo needs, leaves the state SeekTo leaves. Dropping it unfinished leaves
// the show half-way: rewind before anything else is drawn.
class PreparedSeek {
public:
    explicit PreparedSeek(double t);
    double target() const { return target_; }
    bool done() const { return finished_; }
    // Draws the next discarded frame, or, after the last, settles the state
    // and holds the clock at the target.
    void step();

private:
    double target_;
    std::vector<PrimingFrame> plan_;
    size_t next_ = 0;
    bool inTrail_ = false;
    bool finished_ = false;
};
