/*
 * Times drawing the whole show off screen at fixed steps of show time for each requested size,
 * then the cost of presenting the result into a window-sized framebuffer. A frame-phase listener
 * is installed around the frame loop; at each phase change it finishes the GL work and moves the
 * shared phaseClock on, so every frame's time is split into scene, feedback and layers. Frames are
 * grouped by the segment their music time falls in, and also into a whole-show total. These are
 * printed as median and 95th-percentile lines and then as mean per-phase lines, and MeasurePresent
 * runs last for each size on the frame just drawn.
 */
#include "app/bench_show.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/bench_stats.h"
#include "base/picture_fit.h"
#include "capture/offline_show.h"
#include "platform/framebuffer_object.h"
#include "platform/gl.h"
#include "platform/scaled_present.h"
#include "sequencer/timeline.h"
#include "shell/frame_phases.h"
#include "shell/show_state.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each of the three present timings runs 60 times, and its percentiles come from those 60 samples.
constexpr int PresentRepeats = 60;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The frame being timed: how long each phase took so far.
struct PhaseClock {
    FramePhase phase = FramePhase::Scene;
    Clock::time_point since;
    std::array<double, FramePhaseCount> ms{};

    // Zeroes the phase sums and begins in the scene phase; it is called once per frame, before
    // drawing.
    void start()
    {
        phase = FramePhase::Scene;
        ms.fill(0.0);
        since = Clock::now();
    }
    // Charges the time since the last change to the phase being left, then switches; moving to the
    // same phase only closes off the time spent in it.
    void moveTo(FramePhase next)
    {
        const Clock::time_point now = Clock::now();
        ms[size_t(phase)] += Milliseconds(now - since);
        since = now;
        phase = next;
    }
};
// Global because OnFramePhase is handed to SetFramePhaseListener as a plain function and can carry
// no state of its own.
PhaseClock phaseClock;

// Finishes the work of the phase that ends, so that it is counted there.
void OnFramePhase(FramePhase next)
{
    glFinish();
    phaseClock.moveTo(next);
}

struct Times {
    std::vector<double> frames;
    // Holds sums, not per-frame values: PrintWhere divides them by the frame count to get means.
    std::array<double, FramePhaseCount> phaseSums{};

    void add(double frame, const std::array<double, FramePhaseCount>& phases)
    {
        frames.push_back(frame);
        for (int p = 0; p < FramePhaseCount; ++p) phaseSums[p] += phases[p];
    }
};

void PrintTimes(const char* what, const std::string& size, const Times& times)
{
    std::printf("%s %s %.2f %.2f\n", what, size.c_str(), Percentile(times.frames, 0.5), Percentile(times.frames, 0.95));
}

void PrintWhere(const char* what, const std::string& size, const Times& times)
{
    // At least 1, so a segment with no frames prints zero means instead of dividing by zero.
    const double n = double(std::max<size_t>(times.frames.size(), 1));
    std::printf("where %s %s scene %.2f feedback %.2f layers %.2f (mean ms per frame, %zu frames)\n", what,
                size.c_str(), times.phaseSums[0] / n, times.phaseSums[1] / n, times.phaseSums[2] / n,
                times.frames.size());
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// The present of the scaled full screen into a window-sized framebuffer
// without depth, as the window's own is: the drawn present the window uses,
// the blit it used before, and a clear of that framebuffer alone.
void MeasurePresent(int showWidth, int showHeight, const FrameSize& window)
{
    GLint showFramebuffer = 0;
    // Saves the framebuffer the show drew into, so it can be read from and then rebound on both
    // the failure path and the normal path.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &showFramebuffer);
    // The window keeps its picture in a texture: the last frame, copied into one.
    FramebufferObject show, target;
    const bool made = CreateFramebufferObject(show, showWidth, showHeight, ColourInTexture) &&
                      CreateFramebufferObject(target, window.width, window.height, ColourInTexture);
    if (!made) {
        std::printf("present: no framebuffer of %dx%d\n", window.width, window.height);
        DeleteFramebufferObject(show);
        DeleteFramebufferObject(target);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(showFramebuffer));
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(showFramebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, show.framebuffer);
    // Copies the frame just rendered into show's colour texture, which both the presenter and the
    // blit read from.
    glBlitFramebuffer(0, 0, showWidth, showHeight, 0, 0, showWidth, showHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const PictureRect place = FitCentred(window.width, window.height, showWidth, showHeight);
    ScaledPresenter presenter;
    std::vector<double> drawn, blit, plain;
    // Each sample runs its action and then glFinish, so the time includes the GPU's work.
    auto time = [](std::vector<double>& times, const auto& action) {
        const Clock::time_point start = Clock::now();
        action();
        glFinish();
        times.push_back(Milliseconds(Clock::now() - start));
    };
    // The three variants take turns in one loop, so any drift during the run affects each of them
    // alike.
    for (int i = 0; i < PresentRepeats; ++i) {
        time(drawn, [&] {
            presenter.draw(show, showWidth, showHeight, target.framebuffer, window.width, window.height, place);
        });
        time(blit, [&] { BlitScaledPicture(show, showWidth, showHeight, target.framebuffer, place); });
        time(plain, [&] {
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glClear(GL_COLOR_BUFFER_BIT);
        });
    }
    // Puts the show's framebuffer back before the temporary ones are deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(showFramebuffer));
    DeleteFramebufferObject(show);
    DeleteFramebufferObject(target);
    const std::string showSize = SizeText(showWidth, showHeight);
    const std::string windowSize = SizeText(window.width, window.height);
    std::printf("present %s %s %.2f %.2f\n", showSize.c_str(), windowSize.c_str(), Percentile(drawn, 0.5),
                Percentile(drawn, 0.95));
    std::printf("present-blit %s %s %.2f %.2f\n", showSize.c_str(), windowSize.c_str(), Percentile(blit, 0.5),
                Percentile(blit, 0.95));
    std::printf("plain-present %s %.2f %.2f\n", windowSize.c_str(), Percentile(plain, 0.5), Percentile(plain, 0.95));
}

} // namespace

int BenchShow(const BenchShowOptions& options)
{
    std::vector<FrameSize> sizes = options.sizes;
    if (sizes.empty()) sizes = {{640, 480}, {1024, 768}, {1920, 1080}};
    // every falls back to 0.02 s when it is zero or negative; frameCount covers time 0 through the
    // last step not past ShowEndTime, so with every = 0.5 and 195.5 s that is 391 + 1 = 392
    // frames.
    const double every = options.every > 0.0 ? options.every : 0.02;
    const int frameCount = int(std::floor(ShowEndTime / every)) + 1;

    for (const FrameSize& size : sizes) {
        OfflineShow show;
        std::string error;
        if (!show.start(OfflineOptions{size.width, size.height}, &error)) {
            std::fprintf(stderr, "vexilor: cannot render off screen: %s\n", error.c_str());
            return 1;
        }
        std::array<Times, SegmentCount> segments;
        Times whole;
        // Set per size and cleared right after the frame loop, so MeasurePresent's work is never
        // charged to a frame phase.
        SetFramePhaseListener(OnFramePhase);
        for (int k = 0; k < frameCount; ++k) {
            phaseClock.start();
            // start is taken from phaseClock, so the frame total and the phase split begin at the
            // same instant.
            const Clock::time_point start = phaseClock.since;
            show.drawOnly(k * every);
            glFinish();
            // This closing move charges the last phase after glFinish, so the phase sums add up to
            // about the frame total.
            phaseClock.moveTo(FramePhase::Scene);
            const double ms = Milliseconds(Clock::now() - start);
            // The segment comes from the music time that the draw left in demoClock; subtracting 1
            // assumes SegmentIndexAt counts from 1.
            const int segment = SegmentIndexAt(demoClock.musicTime);
            segments[size_t(segment - 1)].add(ms, phaseClock.ms);
            whole.add(ms, phaseClock.ms);
        }
        SetFramePhaseListener(nullptr);

        const std::string sizeText = SizeText(size.width, size.height);
        for (int s = 1; s <= SegmentCount; ++s)
            PrintTimes(("segment " + std::to_string(s)).c_str(), sizeText, segments[size_t(s - 1)]);
        PrintTimes("show", sizeText, whole);
        for (int s = 1; s <= SegmentCount; ++s)
            PrintWhere(("segment " + std::to_string(s)).c_str(), sizeText, segments[size_t(s - 1)]);
        PrintWhere("show", sizeText, whole);
        // Runs after the frame loop, so the framebuffer it copies holds the final step's frame.
        MeasurePresent(size.width, size.height, options.window);
        std::fflush(stdout);
    }
    return 0;
}
