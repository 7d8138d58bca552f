/*
 * Builds the --bench-live text report from recorded live frames. Each frame is added both to its
 * segment's Times and to a whole-show Times, and std::map keeps the segments in ascending order.
 * Period lines give the median and 95th percentile of frame periods; where lines give the late
 * share and present-time percentiles. Every period line comes before every where line.
 */
#include "app/bench_live.h"

#include <cstdio>
#include <map>

#include "app/bench_stats.h"

namespace {
struct Times {
    std::vector<double> periods;
    std::vector<double> presents;
    int late = 0;

    void add(const LiveFrame& frame)
    {
        periods.push_back(frame.periodMs);
        presents.push_back(frame.presentMs);
        late += frame.late ? 1 : 0;
    }
};

std::string Periods(const std::string& what, const std::string& size, const Times& times)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s %s %.2f %.2f\n", what.c_str(), size.c_str(), Percentile(times.periods, 0.5),
                  Percentile(times.periods, 0.95));
    return line;
}

std::string Where(const std::string& what, const std::string& size, const Times& times)
{
    // With no frames the share is 0 instead of a division by zero; for example, 3 late frames out
    // of 40 prints 7.5%.
    const double share = times.periods.empty() ? 0.0 : 100.0 * times.late / double(times.periods.size());
    char line[160];
    std::snprintf(line, sizeof line, "live-where %s %s late %.1f%% present %.2f %.2f (%zu frames)\n", what.c_str(),
                  size.c_str(), share, Percentile(times.presents, 0.5), Percentile(times.presents, 0.95),
                  times.periods.size());
    return line;
}
}

std::string LiveBenchReport(const std::vector<LiveFrame>& frames, int width, int height)
{
    std::map<int, Times> segments;
    Times whole;
    for (const LiveFrame& frame : frames) {
        // operator[] creates a segment's Times on that segment's first frame, so segments with no
        // frames never print.
        segments[frame.segment].add(frame);
        whole.add(frame);
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string report;
    for (const auto& [segment, times] : segments)
        report += Periods("live-segment " + std::to_string(segment), size, times);
    report += Periods("live-show", size, whole);
    for (const auto& [segment, times] : segments) report += Where("segment " + std::to_string(segment), size, times);
    report += Where("show", size, whole);
    return report;
}
