#pragma once
// The show in a window: chooser (unless a mode is given), window or full
// screen, start-up loading, then a frame every 20 ms until Esc, close or the
// end, with the viewer's keys (pause, seek, restart, info line, full screen,
// saving the picture).

#include <string>

struct LiveOptions {
    int mode = 0;                   // 1..9: a chooser row; 0: ask with the chooser
    double start = 0.0;             // seconds of music to start at
    bool report = false;            // print "mode", "resize", "shown", "playing", "ended" lines on stdout (tests)
    bool loop = false;              // start again from 0 at the end instead of ending
    bool vsync = false;             // wait for the display's refresh when presenting
    std::string choiceMemoryFolder; // where the chooser keeps its last choice ("" = nowhere)
    // --bench-live: no chooser (mode 0 is the chooser's default row), play from
    // `start` to `end` seconds of music and print the frames' figures
    // (LiveBenchReport) and the start-up's loading time on stdout.
    bool bench = false;
    double end = 0.0; // 0: the show's end
};

// Exit code (0 in every ordinary case, as the show ends).
int RunLiveShow(const LiveOptions& options);
