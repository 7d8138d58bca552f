#pragma once
// Recording the show off screen: a video through ffmpeg or numbered PNG frames.
#include <string>

#include "capture/frame_size.h"
#include "sequencer/timeline.h"

struct CaptureOptions {
    std::string output; // FILE.mp4 (video) or DIR/ (PNG frames)
    int width = 640;
    int height = 480;
    int fps = 50;
    double start = 0.0;
    double end = ShowEndTime;
};

// Exit codes: 0 on success, 1 on failure (with one clear line on stderr),
// 130 when Ctrl-C stopped a capture (what was written so far stays usable).
int RunCapture(const CaptureOptions& options);
