#pragma once
#include "capture/frame_size.h"

struct BenchSeekOptions {
    FrameSize size{1440, 1080}; // full screen on a 1920x1080 desktop
};

// --bench-seek: off screen with the default data, seeks as the viewer's keys
// make them (back to the state loading left, then prepared for the target
// and its frame drawn) to targets in every segment, and prints "seek T MS"
// per target (the median of a few rounds, milliseconds from the request to
// the target's picture being ready), then "seeks WxH MEDIAN MAX", then
// "seek-cpu T MS", the processor time of each (all threads). Exit code.
int BenchSeek(const BenchSeekOptions& options);
