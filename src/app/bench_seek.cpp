#include "app/bench_seek.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "platform/gl.h"
#include "sequencer/timeline.h"

namespace {
using Clock = std::chrono::steady_clock;

// Late in each segment, where a seek has the most to prepare: after segment
// 2's beat pictures, deep in the block scene's trails, after the flights and
// the second flight layout, and the show's last moments.
constexpr double Targets[] = {29.0,  61.0,  68.0,  84.0,  88.0,  95.04, 103.6,
                              118.9, 120.5, 136.0, 140.0, 155.0, 186.0, 195.0};
constexpr int Rounds = 3;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int BenchSeek(const BenchSeekOptions& options)
{
    OfflineShow show;
    std::string error;
    if (!show.start(OfflineOptions{options.size.width, options.size.height}, &error)) {
        std::fprintf(stderr, "vexilor: cannot render off screen: %s\n", error.c_str());
        return 1;
    }
    // Every scene's one-time set-up made once, as in a show that has been
    // watched for a while: the figures are the seeks' own.
    show.primeFor(ShowEndTime);
    show.drawOnly(ShowEndTime);
    glFinish();

    std::vector<std::vector<double>> times(std::size(Targets));
    std::vector<std::vector<double>> processor(std::size(Targets));
    // Round by round over all targets, so that a slower spell of a shared
    // machine spreads over every target instead of spoiling one.
    for (int round = 0; round < Rounds; ++round) {
        for (size_t i = 0; i < std::size(Targets); ++i) {
            const Clock::time_point start = Clock::now();
            const std::clock_t startCpu = std::clock();
            show.rewind();
            show.primeFor(Targets[i]);
            show.drawOnly(Targets[i]);
            glFinish();
            times[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            processor[i].push_back(double(std::clock() - startCpu) * 1000.0 / CLOCKS_PER_SEC);
        }
    }
    std::vector<double> medians;
    for (size_t i = 0; i < std::size(Targets); ++i) {
        medians.push_back(Median(times[i]));
        std::printf("seek %.2f %.1f\n", Targets[i], medians.back());
    }
    std::printf("seeks %dx%d %.1f %.1f\n", options.size.width, options.size.height, Median(medians),
                *std::max_element(medians.begin(), medians.end()));
    // The processor time the process spent on each (every thread of the
    // renderer counted): on a shared machine the wall figures above grow with
    // the load, these much less.
    for (size_t i = 0; i < std::size(Targets); ++i)
        std::printf("seek-cpu %.2f %.1f\n", Targets[i], Median(processor[i]));
    std::fflush(stdout);
    return 0;
}
