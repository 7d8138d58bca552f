// Capture throughput: frames rendered off screen and handed on per second of
// wall time, sampled evenly across the whole show. "render" drops the frames
// (drawing and read-back alone); "video" pipes them through ffmpeg into an
// H.264 file as --capture does. Set VEXILOR_BENCH_SAMPLE_FPS to sample more
// or fewer frames (default 2 per second of show: 391 frames).
// "realtime_factor" is what capturing the whole show at its 50 frames per
// second would take, over the show's own 195.5 s, at the measured time per
// frame: below 1 the capture is faster than real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "capture/capture_pipeline.h"
#include "capture/capture_plan.h"
#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "platform/child_process.h"
#include "platform/message.h"
#include "sequencer/timeline.h"

namespace {
int SampleFps()
{
    const char* value = std::getenv("VEXILOR_BENCH_SAMPLE_FPS");
    const int fps = value ? std::atoi(value) : 2;
    return fps > 0 ? fps : 2;
}

void UseDataFolder()
{
    SetMessageBoxesEnabled(false);
    const char* env = std::getenv("VEXILOR_DATA");
    // The data pack is built beside the vexilor executable, one folder up.
    const std::filesystem::path build = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path();
    SetDataFolder(env && *env ? env : (build / "data").string());
}

void Capture(benchmark::State& state, bool video)
{
    UseDataFolder();
    CaptureOptions options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    options.fps = SampleFps();
    options.start = 0.0;
    options.end = ShowEndTime;
    options.output = (std::filesystem::temp_directory_path() / "vexilor_capture_bench.mp4").string();
    const std::string ffmpeg = FindOnPath("ffmpeg");
    if (video && ffmpeg.empty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    OfflineShow show;
    std::string error;
    if (!show.start(OfflineOptions{options.width, options.height}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int count = CaptureFrameCount(options.start, options.end, options.fps);
    const size_t frameBytes = static_cast<size_t>(options.width) * options.height * 4;
    int frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::unique_ptr<FrameSink> sink =
            video ? MakeVideoSink(ffmpeg, FfmpegArguments(options, "", count / double(options.fps)), frameBytes, &error)
                  : MakeNullSink();
        if (!sink) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        const CaptureResult result = CaptureFrames(show, options, *sink, nullptr, nullptr);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!result.error.empty()) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        state.SetIterationTime(elapsed);
        frames += result.framesWritten;
        seconds += elapsed;
    }
    std::filesystem::remove(options.output);
    state.counters["frames"] = frames;
    state.counters["fps"] = seconds > 0 ? frames / seconds : 0.0;
    state.counters["ms_per_frame"] = frames > 0 ? 1000.0 * seconds / frames : 0.0;
    constexpr double ShowFps = 50.0;
    state.counters["realtime_factor"] = frames > 0 ? seconds / frames * ShowFps : 0.0;
}

void RenderOnly(benchmark::State& state)
{
    Capture(state, false);
}
void ToVideo(benchmark::State& state)
{
    Capture(state, true);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({640, 480})->Args({1280, 720})->Args({1920, 1080});
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}
}

BENCHMARK(RenderOnly)->Apply(Sizes);
BENCHMARK(ToVideo)->Apply(Sizes);
