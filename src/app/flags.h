#pragma once
// The command line: which way to run the show and with what.
#include <string>
#include <vector>

#include "app/bench_seek.h"
#include "app/bench_show.h"
#include "capture/contact_sheet.h"
#include "capture/frame_size.h"
#include "capture/video_capture.h"

enum class RunAction {
    Live,         // chooser (or --mode / --windowed), window, show
    RenderFrame,  // --render-frame T --out FILE.png
    DumpTextures, // --dump-textures DIR
    BenchFrames,  // --bench-frames
    BenchShow,    // --bench-show
    BenchLive,    // --bench-live: the window, timed
    BenchSeek,    // --bench-seek
    Capture,      // --capture FILE.mp4|DIR/
    ContactSheet, // --contact-sheet FILE.png
    Help,
    Version,
};

struct Flags {
    RunAction action = RunAction::Live;
    int mode = 0;           // 1..9: a chooser row; 0: ask with the chooser
    bool loop = false;      // --loop
    bool vsync = false;     // --vsync
    std::string dataFolder; // --data DIR ("" = the default search)
    double start = 0.0;     // --start T (live), seconds of music
    bool startGiven = false;
    double renderTime = 0.0; // --render-frame T
    std::string output;      // --out, --dump-textures, --capture or --contact-sheet target
    FrameSize size{640, 480};
    bool sizeGiven = false;
    std::vector<FrameSize> benchSizes; // --bench-frames: the given size, else three defaults
    BenchShowOptions benchShow;
    BenchSeekOptions benchSeek;
    CaptureOptions capture;
    ContactSheetOptions sheet;
};

// Parses argv[1..]. On a bad flag or value returns false with one line in *error.
bool ParseFlags(const std::vector<std::string>& args, Flags* flags, std::string* error);

// The --help text, every flag on its own line.
const char* HelpText();

// The manual page (roff, section 1) of this version: the flags from the same
// table as --help, the keys, the data folder and the exit codes.
std::string ManualPage(const std::string& version);

// Every flag's name ("--mode", ...), in --help's order.
std::vector<std::string> FlagNames();

// "640x480" -> {640, 480}; false for anything else or a size out of range.
bool ParseSize(const std::string& text, FrameSize* size);
