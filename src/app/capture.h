#pragma once
// Recording the show off screen: a video through ffmpeg, numbered PNG frames,
// or a contact sheet of the whole show.
#include <string>

struct CaptureOptions {
    std::string output;   // FILE.mp4 (video) or DIR/ (PNG frames)
    int width = 640;
    int height = 480;
    int fps = 50;
    double start = 0.0;
    double end = 195.5;
};

struct ContactSheetOptions {
    std::string output;   // FILE.png
    double every = 4.0;   // seconds between frames
    int width = 320;      // size of each frame in the grid
    int height = 240;
};

// Exit codes: 0 on success, 1 on failure (with one clear line on stderr),
// 130 when Ctrl-C stopped a capture (what was written so far stays usable).
int RunCapture(const CaptureOptions& options);
int WriteContactSheet(const ContactSheetOptions& options);
