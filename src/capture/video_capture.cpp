#include "capture/video_capture.h"

#include <cstdio>
#include <filesystem>

#include "capture/capture_pipeline.h"
#include "capture/capture_plan.h"
#include "capture/offline_show.h"
#include "capture/terminal_progress.h"
#include "loader/data_paths.h"
#include "platform/child_process.h"
#include "platform/output_file.h"
#include "platform/signals.h"

namespace {
// The file the encoder writes until it is renamed into place; removed if the
// capture fails before that.
struct EncoderOutput {
    std::string path;
    ~EncoderOutput()
    {
        if (!path.empty()) std::remove(path.c_str());
    }
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "vexilor: %s\n", message.c_str());
    return 1;
}

bool PrepareFolder(const std::string& folder, std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (!std::filesystem::is_directory(folder, code)) {
        *error = "cannot create the folder " + folder + " for the frames";
        return false;
    }
    return true;
}

bool ParentFolderExists(const std::string& file)
{
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    std::error_code code;
    return parent.empty() || std::filesystem::is_directory(parent, code);
}
}

int RunCapture(const CaptureOptions& requested)
{
    CaptureOptions options = requested;
    const bool frames = IsFrameFolder(options.output);
    std::string error;
    // A value the capture cannot be made with is refused before any work, like a bad flag.
    if (!ValidateCapture(&options, !frames, &error)) {
        std::fprintf(stderr, "vexilor: %s\n", error.c_str());
        return 2;
    }
    if (!frames && (options.width != requested.width || options.height != requested.height))
        std::fprintf(stderr, "vexilor: H.264 needs even sizes; capturing at %dx%d\n", options.width, options.height);

    const int count = CaptureFrameCount(options.start, options.end, options.fps);
    const size_t frameBytes = static_cast<size_t>(options.width) * options.height * 4;

    std::string ffmpeg;
    std::string songPath;
    if (frames) {
        if (!PrepareFolder(options.output, &error)) return Fail(error);
    } else {
        ffmpeg = FindOnPath("ffmpeg");
        if (ffmpeg.empty())
            return Fail("a video capture needs ffmpeg, which is not installed (sudo apt-get install "
                        "ffmpeg); --capture DIR/ writes PNG frames without it");
        if (!ParentFolderExists(options.output))
            return Fail("cannot write " + options.output + ": its folder does not exist");
        songPath = ResolveDataPath("data/song.mp3");
        std::error_code code;
        if (!std::filesystem::is_regular_file(songPath, code)) {
            std::fprintf(stderr, "vexilor: no song at %s; the video will have no sound\n", songPath.c_str());
            songPath.clear();
        }
    }

    // The video is encoded under a temporary name beside its own and renamed
    // once ffmpeg has finished it: a failure, or a second capture to the same
    // name, never leaves a broken file there.
    EncoderOutput encoding;
    if (!frames) {
        encoding.path = CreateTemporaryBeside(options.output, &error);
        if (encoding.path.empty()) return Fail("cannot write " + error);
    }

    // From here on Ctrl-C (or SIGTERM) asks for a clean stop between frames,
    // and the video is finished and named; a second one has the default
    // effect, for a capture that hangs.
    InterruptGuard guard;
    OfflineShow show;
    if (!show.start(OfflineOptions{options.width, options.height}, &error))
        return Fail("cannot render off screen: " + error);

    std::unique_ptr<FrameSink> sink;
    if (frames) {
        sink = MakePngFolderSink(options.output, options.width, options.height);
    } else {
        const double duration = static_cast<double>(count) / options.fps;
        CaptureOptions encoder = options;
        encoder.output = encoding.path;
        sink = MakeVideoSink(ffmpeg, FfmpegArguments(encoder, songPath, duration), frameBytes, &error);
        if (!sink) return Fail(error);
    }

    std::fprintf(stderr, "vexilor: capturing %d frames (%dx%d, %d fps, %.3f s to %.3f s) to %s\n", count, options.width,
                 options.height, options.fps, options.start, options.end, options.output.c_str());
    TerminalProgress progress(count, stderr);
    const CaptureResult result = CaptureFrames(show, options, *sink, guard.flag(), &progress);
    if (!result.error.empty()) return Fail(result.error);
    if (!frames) {
        bool replaced = false;
        if (!RenameIntoPlace(encoding.path, options.output, &replaced, &error)) return Fail("cannot write " + error);
        encoding.path.clear();
        if (replaced) std::fprintf(stderr, "vexilor: replaced the earlier %s\n", options.output.c_str());
    }
    if (result.stopped) {
        std::fprintf(stderr, "vexilor: stopped after %d of %d frames; %s holds them\n", result.framesWritten, count,
                     options.output.c_str());
        return 130;
    }
    std::fprintf(stderr, "vexilor: wrote %d frames to %s\n", result.framesWritten, options.output.c_str());
    return 0;
}
