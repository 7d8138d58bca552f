#pragma once
// --bench-live's figures: the live window's frames as they came, per segment.
#include <string>
#include <vector>

struct LiveFrame {
    double periodMs = 0.0;  // from this frame's start to the next frame's
    double presentMs = 0.0; // putting the finished picture on the window and swapping
    bool late = false;      // its tick fell while the frame before it was still being drawn
    int segment = 0;        // 1..SegmentCount
};

// Per segment that has frames, in order, then for them all:
//   live-segment N WxH MEDIAN P95          (frame period, ms)
//   live-show WxH MEDIAN P95
//   live-where segment N WxH late SHARE present MEDIAN P95 (F frames)
//   live-where show WxH late SHARE present MEDIAN P95 (F frames)
// SHARE is the share of late frames in percent.
std::string LiveBenchReport(const std::vector<LiveFrame>& frames, int width, int height);
