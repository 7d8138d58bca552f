#include "capture/video_capture.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "capture/capture_pipeline.h"
#include "capture/capture_plan.h"
#include "platform/child_process.h"
#include "capture/offline_show.h"
#include "capture/terminal_progress.h"
#include "loader/data_paths.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

// Ctrl-C during a capture stops it between frames; a second Ctrl-C has the
// default effect (the handler resets itself), for a capture that hangs.
class InterruptGuard {
public:
#ifdef _WIN32
    // Windows' C runtime resets the handler before calling it, as SA_RESETHAND does.
    InterruptGuard()
    {
        stopRequested = 0;
        previous_ = std::signal(SIGINT, RequestStop);
    }
    ~InterruptGuard() { std::signal(SIGINT, previous_); }

private:
    void (*previous_)(int) = SIG_DFL;
#else
    InterruptGuard()
    {
        stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = RequestStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptGuard() { sigaction(SIGINT, &previous_, nullptr); }

private:
    struct sigaction previous_ {};
#endif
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
    if (!ValidateCapture(&options, !frames, &error)) return Fail(error);
    if (!frames && (options.width != requested.width || options.height != requested.height))
        std::fprintf(stderr, "vexilor: H.264 needs even sizes; capturing at %dx%d\n", options.width,
                     options.height);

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
            std::fprintf(stderr, "vexilor: no song at %s; the video will have no sound\n",
                         songPath.c_str());
            songPath.clear();
        }
    }

    // From here on Ctrl-C asks for a clean stop instead of killing us.
    InterruptGuard guard;
    OfflineShow show;
    if (!show.start(OfflineOptions{options.width, options.height}, &error))
        return Fail("cannot render off screen: " + error);

    std::unique_ptr<FrameSink> sink;
    if (frames) {
        sink = MakePngFolderSink(options.output, options.width, options.height);
    } else {
        const double duration = static_cast<double>(count) / options.fps;
        sink = MakeVideoSink(ffmpeg, FfmpegArguments(options, songPath, duration), frameBytes, &error);
        if (!sink) return Fail(error);
    }

    std::fprintf(stderr, "vexilor: capturing %d frames (%dx%d, %d fps, %.3f s to %.3f s) to %s\n",
                 count, options.width, options.height, options.fps, options.start, options.end,
                 options.output.c_str());
    TerminalProgress progress(count, stderr);
    const CaptureResult result = CaptureFrames(show, options, *sink, &stopRequested, &progress);
    if (!result.error.empty()) return Fail(result.error);
    if (result.stopped) {
        std::fprintf(stderr, "vexilor: stopped after %d of %d frames; %s holds them\n",
                     result.framesWritten, count, options.output.c_str());
        return 130;
    }
    std::fprintf(stderr, "vexilor: wrote %d frames to %s\n", result.framesWritten,
                 options.output.c_str());
    return 0;
}
