#include "capture/capture_plan.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "sequencer/timeline.h"

namespace {

std::string FileUrl(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return "file:" + (absolute.empty() ? path : absolute.string());
}

std::string Seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}
}

int CaptureFrameCount(double start, double end, int fps)
{
    if (fps <= 0 || !(end > start)) return 0;
    // The tolerance keeps a range of whole frames (2 s at 50 fps) from
    // gaining one more frame through rounding.
    return static_cast<int>(std::ceil((end - start) * fps - 1e-6));
}

double CaptureFrameTime(double start, int frame, int fps)
{
    return start + static_cast<double>(frame) / fps;
}

bool IsFrameFolder(const std::string& output)
{
    if (!output.empty() && output.back() == '/') return true;
    std::error_code ignored;
    return std::filesystem::is_directory(output, ignored);
}

std::string FramePngPath(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

bool ValidateCapture(CaptureOptions* options, bool video, std::string* error)
{
    if (options->output.empty()) {
        *error = "--capture needs FILE.mp4 or DIR/";
        return false;
    }
    if (options->width <= 0 || options->height <= 0 || options->width > MaxCaptureSide ||
        options->height > MaxCaptureSide) {
        *error = "the capture size must be between 1x1 and " + std::to_string(MaxCaptureSide) + "x" +
                 std::to_string(MaxCaptureSide);
        return false;
    }
    if (options->fps <= 0 || options->fps > MaxCaptureFps) {
        *error = "--fps must be between 1 and 1000";
        return false;
    }
    if (!std::isfinite(options->start) || !std::isfinite(options->end) || options->start < 0) {
        *error = "--start and --end must be times in seconds, 0 or more";
        return false;
    }
    options->end = std::min(options->end, ShowEndTime);
    if (CaptureFrameCount(options->start, options->end, options->fps) <= 0) {
        *error = "nothing to capture: --start must be below --end (the show ends at 195.5 s)";
        return false;
    }
    if (video) {
        if (options->width < 2 || options->height < 2) {
            *error = "a video needs a size of at least 2x2";
            return false;
        }
        options->width &= ~1;
        options->height &= ~1;
    }
    return true;
}

std::vector<std::string> FfmpegArguments(const CaptureOptions& options, const std::string& songPath, double duration)
{
    std::vector<std::string> args = {
        "ffmpeg",     "-hide_banner",
        "-nostdin",   "-loglevel",
        "error",      "-y",
        "-f",         "rawvideo",
        "-pix_fmt",   "rgba",
        "-s",         std::to_string(options.width) + "x" + std::to_string(options.height),
        "-framerate", std::to_string(options.fps),
        "-i",         "pipe:0",
    };
    if (!songPath.empty()) {
        args.insert(args.end(), {"-ss", Seconds(options.start), "-t", Seconds(duration), "-i", FileUrl(songPath),
                                 "-map", "0:v:0", "-map", "1:a:0", "-c:a", "aac", "-b:a", "192k",
                                 // Silence after the song's end (or past it) keeps the
                                 // pictures whole; -shortest then cuts the sound to them,
                                 // also when Ctrl-C ends the pictures early.
                                 "-af", "apad", "-shortest"});
    }
    // The fastest preset at a constant quality of 18: it shares two cores with
    // the renderer, and costs about half the encoding time of veryfast for a
    // larger file of the same look.
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p",
                             "-movflags", "+faststart", "-f", "mp4", FileUrl(options.output)});
    return args;
}
