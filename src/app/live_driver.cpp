#include "app/live_driver.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader/music_channel.h"
#include "loader/startup_loading.h"
#include "platform/chooser.h"
#include "platform/display_refresh.h"
#include "platform/message.h"
#include "platform/ticks.h"
#include "platform/window.h"
#include "sequencer/frame_function.h"
#include "sequencer/seeking.h"
#include "sequencer/timeline.h"
#include "shell/camera.h"
#include "shell/choice_table.h"
#include "shell/frame_host.h"
#include "shell/show_state.h"

namespace {
constexpr const char* MainWindowTitle = "vexilor by korvath";
constexpr uint32_t FramePeriodMs = 20;

bool reporting = false;

// Tests follow the show on stdout when asked to: the mode, resizes, the start of play.
void Report(const char* what)
{
    if (!reporting) return;
    std::printf("%s %dx%d %s\n", what, displayMode.width, displayMode.height,
                displayMode.fullscreen ? "fullscreen" : "windowed");
    std::fflush(stdout);
}

// 0: the viewer cancelled or closed the chooser; -1: no window could be made.
int AskForMode()
{
    ChooserState state;
    std::string error;
    const ChooserEnd end = RunChooser(
        ChooserTitle, ChooserOuterWidth, ChooserOuterHeight, ChooserControls, ChooserControlCount,
        [&](int id) { HandleChooserCommand(&state, id); },
        [&] { return state.outcome != ChooserOutcome::Choosing; }, &error);
    if (end == ChooserEnd::Failed) {
        std::fprintf(stderr,
                     "vexilor: cannot open a window: %s. Without a display, render with --render-frame, "
                     "--capture or --contact-sheet.\n",
                     error.c_str());
        return -1;
    }
    if (end == ChooserEnd::Closed || state.outcome != ChooserOutcome::Go) return 0;
    return state.selection;
}

// Draws, off screen and discarded, the earlier moments that leave state for
// the frame at `start`, then plays the song from there with tickTime running
// alongside musicTime.
void StartAt(double start)
{
    SeekTo(start, [](double moment) {
        SetVirtualMusicTime(moment);
        DrawDiscardedFrame();
    });
    PlayMusicFrom(start);
    if (start > 0.0) {
        startTick = TickSeconds(tickMilliseconds()) - static_cast<float>(start);
        if (startTick == 0.0f) startTick = -0.001f; // 0 would mean "not taken yet"
    }
}
}

int RunLiveShow(const LiveOptions& options)
{
    reporting = options.report;
    std::string error;
    if (!OpenDisplay(&displayMode.desktopWidth, &displayMode.desktopHeight, &error)) {
        std::fprintf(stderr,
                     "vexilor: no display to show on (%s). Without a display, render with --render-frame, "
                     "--capture or --contact-sheet.\n",
                     error.c_str());
        return 1;
    }
    int mode = options.mode;
    if (mode == 0) {
        mode = AskForMode();
        if (mode == 0) return 0;
        if (mode < 0) return 1;
    }
    ApplyChoice(&displayMode, mode);

    Window window;
    std::string message;
    if (!window.open(WindowSettings{MainWindowTitle, displayMode.width, displayMode.height, displayMode.fullscreen},
                     &message, &error)) {
        std::fprintf(stderr, "vexilor: %s\n", error.c_str());
        showMessage(message, "Error!");
        return 0;
    }
    int drawableWidth = 0, drawableHeight = 0;
    window.drawableSize(&drawableWidth, &drawableHeight);
    if (displayMode.fullscreen && !window.scaled()) {
        // No framebuffer objects: the show draws straight to the desktop-sized window.
        displayMode.width = drawableWidth;
        displayMode.height = drawableHeight;
    }
    Report("mode");
    SetFrameHost(FrameHost{[&window] { window.present(); }, tickMilliseconds, PrimaryDisplayRefreshSeconds()});

    // Loading on the virtual clock, so that the song starts only once the
    // persistent state is primed for the starting time.
    SetMusicClock(MusicClock::Virtual);
    RunStartupLoading();
    if (options.start > ShowEndTime) {
        // Past its end the show is over at once, like a song that played out.
        Shutdown();
        Report("ended");
        return 0;
    }
    StartAt(options.start);
    Report("playing");

    uint32_t nextFrame = tickMilliseconds();
    std::vector<WindowEvent> events;
    for (;;) {
        const int32_t wait = static_cast<int32_t>(nextFrame - tickMilliseconds());
        events.clear();
        window.waitEvents(wait > 0 ? wait : 0, &events);
        for (WindowEvent event : events) {
            if (event == WindowEvent::Escape || event == WindowEvent::Close) {
                Shutdown();
                Report("ended");
                return 0;
            }
            int width = 0, height = 0;
            window.drawableSize(&width, &height);
            if (width == drawableWidth && height == drawableHeight) continue;
            drawableWidth = width;
            drawableHeight = height;
            // Scaled full screen keeps drawing at the chosen size.
            if (!window.scaled()) {
                displayMode.width = width;
                displayMode.height = height;
            }
            ResizeScene();
            Report("resize");
        }
        const uint32_t now = tickMilliseconds();
        if (static_cast<int32_t>(now - nextFrame) < 0) continue;
        if (FrameFunction() == 1) {
            Report("ended");
            return 0;
        }
        // Like a timer: a late frame does not bring a burst of catch-up frames.
        nextFrame += FramePeriodMs;
        if (static_cast<int32_t>(tickMilliseconds() - nextFrame) >= 0) nextFrame = tickMilliseconds() + FramePeriodMs;
    }
}
