#pragma once
#include <string>
#include <vector>

#include "capture/frame_size.h"

// --bench-frames [--size WxH]: renders each scene off screen for a few seconds
// of show time and prints "scene WxH median-ms" lines. Exit code.
int BenchFrames(const std::vector<FrameSize>& sizes);
