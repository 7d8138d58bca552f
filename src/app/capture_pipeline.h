#pragma once
// Rendering a range of the show frame by frame while a second thread hands
// the finished frames to where they go (the encoder's pipe, PNG files), so
// that drawing the next frame overlaps with writing the last.
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/capture.h"

class OfflineShow;
class TerminalProgress;

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Called on the writer thread, in frame order.
    virtual bool put(int frame, const std::vector<uint8_t>& rgba, std::string* error) = 0;
    // Called once after the last frame (also after a stop or a failure).
    virtual bool finish(std::string* error) = 0;
};

// Raw frames into ffmpeg, which encodes them (and the song) into a video file.
std::unique_ptr<FrameSink> MakeVideoSink(const std::string& ffmpegPath,
                                         const std::vector<std::string>& arguments,
                                         size_t frameBytes, std::string* error);
// frame_NNNNNN.png files in a folder that exists.
std::unique_ptr<FrameSink> MakePngFolderSink(const std::string& folder, int width, int height);
// Drops every frame (measuring rendering alone).
std::unique_ptr<FrameSink> MakeNullSink();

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
