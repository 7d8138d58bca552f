#pragma once
#include <vector>

#include "capture/frame_size.h"

struct BenchShowOptions {
    std::vector<FrameSize> sizes; // empty: 640x480, 1024x768, 1920x1080
    double every = 0.02;          // seconds of music between frames
    FrameSize window{1920, 1080}; // the window the present cost is measured for
};

// --bench-show: renders the whole show off screen with the default data, frame
// after frame as a viewer would see it, and prints per segment and for the
// whole show the median and 95th-percentile milliseconds per frame, where the
// time goes, and what the scaled present costs. Exit code.
int BenchShow(const BenchShowOptions& options);
