#include "sequencer/seeking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sequencer/segment_windows.h"
#include "sequencer/timeline.h"

namespace {
// The show's frame timer: the frame a viewer saw just before t.
constexpr double FramePeriod = 0.02;

// The latest single-precision music time still inside segment k (1..12).
double LastFrameOf(int k)
{
    float t = static_cast<float>(SegmentStarts[k]);
    while (SegmentIndexAt(t) > k) t = std::nextafter(t, 0.0f);
    return t;
}

// The earliest single-precision music time at or after a moment, so that a
// frame primed at a window's start falls inside it.
float FirstFrameAt(double moment)
{
    float t = static_cast<float>(moment);
    if (static_cast<double>(t) < moment) t = std::nextafter(t, std::numeric_limits<float>::infinity());
    return t;
}

template <std::size_t N>
void AddWindowEdges(const BeatWindows<N>& windows, std::vector<double>& moments)
{
    for (const BeatWindow& window : windows) {
        moments.push_back(window.from);
        moments.push_back(window.below);
    }
}

// Moments inside a segment where it switches scene, flight layout or picture,
// leaving state (set-ups, fog, FlightLayout, beatImage) that later frames read.
std::vector<double> SwitchMoments(int segment)
{
    std::vector<double> moments{SegmentStarts[segment - 1]};
    switch (segment) {
    case 2:
        moments.push_back(segment2::TunnelFrom);
        for (const ImageWindow& window : segment2::ImageWindows) {
            moments.push_back(window.from);
            moments.push_back(window.below);
        }
        break;
    case 4: AddWindowEdges(segment4::FlashWindows, moments); break;
    case 6: AddWindowEdges(segment6::FlightWindows, moments); break;
    case 7: AddWindowEdges(segment7::SecondLayoutWindows, moments); break;
    default: break;
    }
    return moments;
}
}

std::vector<double> PrimingTimes(double t)
{
    std::vector<double> times;
    if (!(t > 0.0)) return times;
    const float musicTime = static_cast<float>(t);
    const int segment = SegmentIndexAt(musicTime);
    for (int k = 1; k < segment; ++k) times.push_back(LastFrameOf(k));

    std::vector<double> inside = SwitchMoments(segment);
    inside.push_back(t - FramePeriod);
    std::sort(inside.begin(), inside.end());
    for (double moment : inside) {
        const float frame = FirstFrameAt(moment);
        if (frame >= musicTime || SegmentIndexAt(frame) != segment) continue;
        if (!times.empty() && times.back() == frame) continue;
        times.push_back(frame);
    }
    return times;
}
