#pragma once
// Where captured frames go: the encoder's pipe, PNG files, or nowhere.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Called on the writer thread, in frame order.
    virtual bool put(int frame, const std::vector<uint8_t>& rgba, std::string* error) = 0;
    // Called once after the last frame (also after a stop or a failure).
    virtual bool finish(std::string* error) = 0;
};

// Raw frames into ffmpeg, which encodes them (and the song) into a video file.
std::unique_ptr<FrameSink> MakeVideoSink(const std::string& ffmpegPath, const std::vector<std::string>& arguments,
                                         size_t frameBytes, std::string* error);
// frame_NNNNNN.png files in a folder that exists.
std::unique_ptr<FrameSink> MakePngFolderSink(const std::string& folder, int width, int height);
// Drops every frame (measuring rendering alone).
std::unique_ptr<FrameSink> MakeNullSink();
