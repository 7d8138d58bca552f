/*
 * Three FrameSink kinds sit behind factory functions that hand them out as owned pointers. The
 * video sink starts an encoder process when it is made and feeds each frame's raw bytes into it.
 * On finish it waits for that process and turns its status into a message. The folder sink writes
 * one PNG per frame number, and the null sink accepts everything. A put that fails returns false
 * with *error set.
 */
#include "capture/frame_sinks.h"

#include "capture/capture_plan.h"
#include "platform/child_process.h"
#include "platform/png_writer.h"

#include <cstdio>

namespace {
class VideoSink : public FrameSink {
public:
    explicit VideoSink(size_t frameBytes) : frameBytes_(frameBytes) {}

    bool start(const std::string& ffmpegPath, const std::vector<std::string>& arguments, std::string* error)
    {
        return process_.start(ffmpegPath, arguments, error);
    }

    bool put(int, const std::vector<uint8_t>& rgba, std::string* error) override
    {
        // Raw frames on a pipe carry no boundaries, so a frame of another length would shift every
        // later frame. It is refused instead.
        if (rgba.size() != frameBytes_) {
            *error = "a frame of the wrong size reached the encoder";
            return false;
        }
        return process_.write(rgba.data(), rgba.size(), error);
    }

    bool finish(std::string* error) override
    {
        // Status 0 is success. A negative status is reported as the process being killed, anything
        // else as its exit code.
        const int status = process_.finish();
        if (status == 0) return true;
        *error = status < 0 ? "ffmpeg was killed before it finished the video"
                            : "ffmpeg failed (exit code " + std::to_string(status) + "); its own message is above";
        return false;
    }

private:
    ChildProcess process_;
    size_t frameBytes_;
};

class PngFolderSink : public FrameSink {
public:
    PngFolderSink(std::string folder, int width, int height)
        : folder_(std::move(folder)), width_(width), height_(height)
    {}

    bool put(int frame, const std::vector<uint8_t>& rgba, std::string* error) override
    {
        const std::string path = FramePngPath(folder_, frame);
        // When the size test fails, WritePng is skipped and this text stays the reason.
        std::string why = path + ": a frame of the wrong size";
        bool replaced = false;
        // The expected size is computed in size_t: 640 x 480 needs 1,228,800 bytes.
        if (rgba.size() != static_cast<size_t>(width_) * height_ * 4 ||
            !WritePng(path, width_, height_, rgba.data(), &why, &replaced)) {
            *error = "cannot write " + why;
            return false;
        }
        // Once for the folder, not once a frame.
        if (replaced && !toldReplacing_) {
            std::fprintf(stderr, "vexilor: replacing the earlier frames in %s\n", folder_.c_str());
            toldReplacing_ = true;
        }
        return true;
    }

    bool finish(std::string*) override { return true; }

private:
    std::string folder_;
    int width_;
    int height_;
    bool toldReplacing_ = false;
};

class NullSink : public FrameSink {
public:
    bool put(int, const std::vector<uint8_t>&, std::string*) override { return true; }
    bool finish(std::string*) override { return true; }
};
}

std::unique_ptr<FrameSink> MakeVideoSink(const std::string& ffmpegPath, const std::vector<std::string>& arguments,
                                         size_t frameBytes, std::string* error)
{
    auto sink = std::make_unique<VideoSink>(frameBytes);
    // On a failed start the new sink is destroyed and null is returned, with start's error left in
    // *error.
    if (!sink->start(ffmpegPath, arguments, error)) return nullptr;
    return sink;
}

std::unique_ptr<FrameSink> MakePngFolderSink(const std::string& folder, int width, int height)
{
    return std::make_unique<PngFolderSink>(folder, width, height);
}

std::unique_ptr<FrameSink> MakeNullSink()
{
    return std::make_unique<NullSink>();
}
