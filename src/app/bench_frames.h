#pragma once
#include <string>
#include <vector>

struct FrameSize {
    int width = 0;
    int height = 0;
};

// --bench-frames [--size WxH]: renders each scene off screen for a few seconds
// of show time and prints "scene WxH median-ms" lines. Exit code.
int BenchFrames(const std::vector<FrameSize>& sizes);
