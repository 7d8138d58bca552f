#include "sequencer/seeking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sequencer/segment_windows.h"
#include "sequencer/timeline.h"

namespace {
// The show's frame timer: the frame a viewer saw just before t.
constexpr double FramePeriod = 0.02;

// The offline clock delivers music time in whole samples, rounded to the
// nearest, so a priming frame placed on the last float before a bound can
// come out past it. Frames are placed where the show's timer puts them
// instead: one period before a segment ends, and a millisecond into a window.
constexpr double ClockMargin = 0.001;

// The last frame a viewer saw in segment k (1..12).
double LastFrameOf(int k)
{
    return static_cast<float>(SegmentStarts[k] - FramePeriod);
}

// A frame just inside a window or segment that starts at `moment`.
float FirstFrameAt(double moment)
{
    return static_cast<float>(moment + ClockMargin);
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
