#pragma once
// Rendering a range of the show frame by frame while a second thread hands
// the finished frames to where they go (the encoder's pipe, PNG files), so
// that drawing the next frame overlaps with writing the last.
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/frame_sinks.h"
#include "capture/video_capture.h"

class OfflineShow;
class TerminalProgress;

struct CaptureResult {
    int framesWritten = 0;
    bool stopped = false; // *stop was raised before the last frame
    std::string error;    // empty when nothing failed
};

// Renders frames 0 .. count-1 of options' range on show (already started at
// options' size): the first with its state primed, the rest in sequence.
// Polls *stop (may be null) between frames, after the first.
CaptureResult CaptureFrames(OfflineShow& show, const CaptureOptions& options, FrameSink& sink,
                            const volatile std::sig_atomic_t* stop, TerminalProgress* progress);
