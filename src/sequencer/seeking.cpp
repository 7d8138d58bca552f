#include "sequencer/seeking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/block_scene.h"
#include "sequencer/frame_function.h"
#include "sequencer/segment_timing.h"
#include "sequencer/timeline.h"
#include "shell/frame_pixels.h"
#include "shell/show_clock.h"

namespace {
// The show's frame timer: the frame a viewer saw just before t.
constexpr double FramePeriod = 0.02;

// Continuous play, as --capture steps it: frame k at k / 50 seconds.
constexpr int FramesPerSecond = 50;

// Each block-scene frame keeps 0.6 of the previous picture. The trails are
// drawn from a black and a white picture at once; the blend's 8-bit rounding
// narrows their gap to two levels within a dozen frames and can hold it there
// while the scene stands still, so the pixel half-way is within one level of
// continuous play. Forty frames leave a wide margin.
constexpr int TrailFrames = 40;

// A held clock delivers music time in whole samples, rounded to the nearest,
// so a priming frame placed on the last float before a bound can come out
// past it. Frames inside a segment are placed where the show's
// timer puts them instead: a millisecond into a window.
constexpr double ClockMargin = 0.001;

double ContinuousFrameTime(int frame)
{
    return static_cast<double>(frame) / FramesPerSecond;
}

// The music time the show clock delivers held at `seconds` (whole samples).
float DeliveredMusicTime(double seconds)
{
    return MusicTimeFromBytes(BytesAtSeconds(seconds));
}

// The last frame continuous play draws in segment k (1..12). Its time is
// what that frame leaves behind: the box tunnel's field of view follows
// tickTime, and segment 3's block scene draws with that projection.
double LastFrameOf(int k)
{
    int frame = static_cast<int>(std::ceil(SegmentStarts[k] * FramesPerSecond));
    while (frame > 0 && SegmentIndexAt(DeliveredMusicTime(ContinuousFrameTime(frame))) > k) --frame;
    return ContinuousFrameTime(frame);
}

// A frame just inside a window or segment that starts at `moment`.
float FirstFrameAt(double moment)
{
    return static_cast<float>(moment + ClockMargin);
}

bool DrawsBlockScene(double seconds)
{
    return ShowsBlockScene(DeliveredMusicTime(seconds));
}

// The times of continuous play's block-scene frames before t, ascending.
std::vector<double> BlockSceneFrameTimes(double t)
{
    std::vector<double> times;
    // Nothing draws the block scene after the show's end (nor forever on an infinite t).
    const double end = std::min(t, ShowEndTime);
    for (int frame = 0; ContinuousFrameTime(frame) < end; ++frame)
        if (DrawsBlockScene(ContinuousFrameTime(frame))) times.push_back(ContinuousFrameTime(frame));
    return times;
}

int CountBefore(const std::vector<double>& times, double t)
{
    return static_cast<int>(std::lower_bound(times.begin(), times.end(), t) - times.begin());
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

    // The viewer's frame before t, where the show's timer put it, and a frame
    // just past each switch inside the segment up to it. A switch after that
    // frame had no frame of its own: t's is the first past it.
    const double previousFrame = t - FramePeriod;
    std::vector<double> inside;
    for (double moment : SwitchMoments(segment))
        if (moment <= previousFrame) inside.push_back(FirstFrameAt(moment));
    inside.push_back(previousFrame);
    std::sort(inside.begin(), inside.end());
    for (double moment : inside) {
        const float frame = static_cast<float>(moment);
        if (frame >= musicTime || SegmentIndexAt(DeliveredMusicTime(frame)) != segment) continue;
        if (!times.empty() && times.back() == frame) continue;
        times.push_back(frame);
    }
    return times;
}

int BlockSceneFramesBefore(double t)
{
    return static_cast<int>(BlockSceneFrameTimes(t).size());
}

std::vector<PrimingFrame> SeekPlan(double t)
{
    std::vector<PrimingFrame> plan;
    if (!(t > 0.0)) return plan;
    const std::vector<double> blockFrames = BlockSceneFrameTimes(t);
    // The trail and, when older frames exist, the frame before it as its seed.
    const size_t drawn = std::min<size_t>(TrailFrames + 1, blockFrames.size());
    const std::vector<double> trail(blockFrames.end() - drawn, blockFrames.end());

    // Each trail frame needs the state continuous play had there (fog left by
    // a flight, the projection of the segment before), so its moments join t's.
    std::vector<double> moments = PrimingTimes(t);
    for (double frame : trail) {
        const std::vector<double> more = PrimingTimes(frame);
        moments.insert(moments.end(), more.begin(), more.end());
    }
    // From the trail's first frame on (from the start when the trail holds
    // every block-scene frame so far), only the trail draws the block scene:
    // one more frame of it would blend one more picture into the trails.
    if (!trail.empty()) {
        const double trailFrom =
            trail.size() == blockFrames.size() ? -std::numeric_limits<double>::infinity() : trail.front();
        moments.erase(std::remove_if(moments.begin(), moments.end(),
                                     [&](double m) { return m >= trailFrom && DrawsBlockScene(m); }),
                      moments.end());
    }
    moments.insert(moments.end(), trail.begin(), trail.end());
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());

    for (double moment : moments) {
        const bool block = DrawsBlockScene(moment);
        plan.push_back(
            {moment, block ? CountBefore(blockFrames, moment) : -1, !trail.empty() && moment == trail.front()});
    }
    return plan;
}

PreparedSeek::PreparedSeek(double t) : target_(t), plan_(SeekPlan(t)) {}

void PreparedSeek::step()
{
    if (done()) return;
    if (next_ < plan_.size()) {
        const PrimingFrame& frame = plan_[next_++];
        if (frame.blockFramesBefore >= 0) SetBlockSpinAfterFrames(frame.blockFramesBefore);
        if (frame.startsTrails)
            StartTrailsOnNextFrame(frame.blockFramesBefore == 0 ? TrailStart::Black : TrailStart::Bounded);
        // Only the trail's feedback pictures last; every other pixel of a
        // discarded frame is thrown away undrawn (block-scene frames before
        // the trail included: the trail starts its pictures afresh).
        inTrail_ = inTrail_ || frame.startsTrails;
        SetFramePixels(inTrail_ && frame.blockFramesBefore >= 0 ? FramePixels::FeedbackOnly : FramePixels::None);
        HoldShowClockAt(frame.time);
        DrawDiscardedFrame();
        SetFramePixels(FramePixels::Shown);
        return;
    }
    SettleTrails();
    SetBlockSpinAfterFrames(BlockSceneFramesBefore(target_));
    HoldShowClockAt(target_);
    finished_ = true;
}

void SeekTo(double t)
{
    PreparedSeek seek(t);
    while (!seek.done()) seek.step();
}
