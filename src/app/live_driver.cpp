#include "app/live_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/viewer_keys.h"
#include "loader/startup_loading.h"
#include "platform/chooser.h"
#include "platform/display_refresh.h"
#include "platform/gl.h"
#include "platform/message.h"
#include "platform/png_writer.h"
#include "platform/ticks.h"
#include "platform/window.h"
#include "sequencer/frame_function.h"
#include "sequencer/seeking.h"
#include "sequencer/timeline.h"
#include "shell/camera.h"
#include "shell/choice_memory.h"
#include "shell/choice_table.h"
#include "shell/frame_host.h"
#include "shell/frame_timer.h"
#include "shell/show_clock.h"
#include "shell/show_state.h"

namespace {
constexpr const char* MainWindowTitle = "vexilor by korvath";
constexpr uint32_t FramePeriodMs = 20;
// While paused nothing is drawn; the window is only shown again when asked.
constexpr int PausedWaitMs = 250;

bool reporting = false;

// Tests follow the show on stdout when asked to: the mode, resizes, the start of play.
void Report(const char* what)
{
    if (!reporting) return;
    std::printf("%s %dx%d %s\n", what, displayMode.width, displayMode.height,
                displayMode.fullscreen ? "fullscreen" : "windowed");
    std::fflush(stdout);
}

// ...and the music's byte position at a pause, a resumption, a seek or a loop.
void ReportPosition(const char* what)
{
    if (!reporting) return;
    std::printf("%s %llu\n", what, static_cast<unsigned long long>(MusicPosition()));
    std::fflush(stdout);
}

// Set when the shown size changes; the next present reports "shown" once the
// picture at the new size is on the window (a "resize" line comes before it).
bool newSizeToShow = false;

void Present(Window& window)
{
    window.present();
    if (!newSizeToShow) return;
    newSizeToShow = false;
    Report("shown");
}

// 0: the viewer cancelled or closed the chooser; -1: no window could be made.
// The chooser opens on the row picked last time (kept in `memoryFolder`).
int AskForMode(const std::string& memoryFolder)
{
    ChooserState state = OpenChooser(RecallChoice(memoryFolder, ChoiceCount));
    ChooserCallbacks callbacks;
    callbacks.onClick = [&](int id) { HandleChooserCommand(&state, id); };
    callbacks.onKey = [&](ChooserKey key) { HandleChooserKey(&state, key); };
    callbacks.checkedId = [&] { return state.selection == 0 ? 0 : FirstChoiceId + state.selection - 1; };
    callbacks.focusedId = [&] { return state.focusId; };
    callbacks.finished = [&] { return state.outcome != ChooserOutcome::Choosing; };
    std::string error;
    const ChooserEnd end = RunChooser(ChooserWindow, callbacks, &error);
    if (end == ChooserEnd::Failed) {
        std::fprintf(stderr,
                     "vexilor: cannot open a window: %s. Without a display, render with --render-frame, "
                     "--capture or --contact-sheet.\n",
                     error.c_str());
        return -1;
    }
    if (end == ChooserEnd::Closed || state.outcome != ChooserOutcome::Go) return 0;
    RememberChoice(memoryFolder, state.selection);
    return state.selection;
}

void SetDisplaySize(const Window& window)
{
    displayMode.width = window.showWidth();
    displayMode.height = window.showHeight();
    displayMode.fullscreen = window.fullscreen();
}

// Writes the picture last drawn, at its own size, into the current folder,
// under a name no other file has.
void SavePicture(Window& window)
{
    const std::vector<uint8_t> pixels = window.readPicture();
    std::vector<uint8_t> png;
    std::string error = "cannot write " + PictureName(demoClock.musicTime, 1) + ": the picture could not be read";
    std::string name;
    if (!pixels.empty() && EncodePng(window.showWidth(), window.showHeight(), pixels.data(), &png))
        name = SaveNewPicture(".", demoClock.musicTime, png, &error);
    if (name.empty()) {
        std::fprintf(stderr, "vexilor: %s; the show goes on\n", error.c_str());
        return;
    }
    if (reporting) {
        std::printf("picture %s\n", name.c_str());
        std::fflush(stdout);
    }
}

// Events taken in while the show was busy outside its event loop (loading):
// Esc and closing the window end the show there; the rest wait for the loop.
std::vector<WindowEvent> eventsWaiting;

bool TakeEventsAskingToEnd(Window& window)
{
    const size_t before = eventsWaiting.size();
    window.waitEvents(0, &eventsWaiting);
    return std::any_of(eventsWaiting.begin() + static_cast<std::ptrdiff_t>(before), eventsWaiting.end(),
                       [](WindowEvent event) { return event == WindowEvent::Escape || event == WindowEvent::Close; });
}

// The live show after loading: frames on the 20 ms timer, and the viewer's keys.
class Viewer {
public:
    Viewer(Window& window, const LiveOptions& options) : window_(window), options_(options) {}

    int run()
    {
        FrameTick next{TickMilliseconds(), TickMilliseconds()};
        std::vector<WindowEvent> events;
        for (;;) {
            const int32_t wait = paused_ ? PausedWaitMs : static_cast<int32_t>(next.startAt - TickMilliseconds());
            events.clear();
            events.swap(eventsWaiting);
            window_.waitEvents(wait > 0 && events.empty() ? wait : 0, &events);
            double seek = 0.0;
            bool restart = false;
            bool showAgain = false;
            for (WindowEvent event : events) {
                switch (event) {
                case WindowEvent::Escape:
                case WindowEvent::Close:
                    Shutdown();
                    Report("ended");
                    return 0;
                case WindowEvent::Resize: showAgain |= followWindow(); break;
                case WindowEvent::Expose: showAgain = true; break;
                case WindowEvent::Space:
                    if (paused_ ? !resume() : !pause()) return ended();
                    showAgain = true;
                    break;
                case WindowEvent::Left: seek -= ShortSeekSeconds; break;
                case WindowEvent::Right: seek += ShortSeekSeconds; break;
                case WindowEvent::PageUp: seek -= LongSeekSeconds; break;
                case WindowEvent::PageDown: seek += LongSeekSeconds; break;
                case WindowEvent::Home: restart = true; break;
                case WindowEvent::Tab:
                    infoShown_ = !infoShown_;
                    updateInfo();
                    showAgain = true;
                    break;
                case WindowEvent::ToggleFullscreen:
                    window_.setFullscreen(!window_.fullscreen());
                    followWindow();
                    showAgain = true;
                    break;
                case WindowEvent::Screenshot: SavePicture(window_); break;
                }
            }
            // Key repeats of a held seek key add up to one seek.
            if (restart || seek != 0.0) {
                const double now = ShowClockNow().musicTime;
                if (!seekTo(restart ? 0.0 : SeekTarget(now, seek), restart ? "restart" : "seek")) return ended();
                next = NextFrameTick(TickMilliseconds(), TickMilliseconds(), FramePeriodMs);
                continue;
            }
            if (paused_) {
                showAgain |= updatePosition();
                if (showAgain) Present(window_);
                continue;
            }
            if (static_cast<int32_t>(TickMilliseconds() - next.startAt) < 0) continue;
            if (!drawFrame()) return ended();
            // A frame that overran its slot is followed at once; a stall by one frame.
            next = NextFrameTick(next.tick, TickMilliseconds(), FramePeriodMs);
        }
    }

private:
    int ended()
    {
        Report("ended");
        return 0;
    }

    // One frame of the show; false when it has ended (and is not looping).
    bool drawFrame()
    {
        frameRate_.frame(TickMilliseconds());
        updateInfo();
        updatePosition();
        if (FrameFunction() != 1) return true;
        if (!options_.loop) return false;
        // The frame past the end drew but left its matrix pushed and was not presented.
        glPopMatrix();
        return seekTo(0.0, "restart");
    }

    bool followWindow()
    {
        if (!window_.followWindowSize()) return false;
        SetDisplaySize(window_);
        ResizeScene();
        Report("resize");
        newSizeToShow = true;
        return true;
    }

    // Music and picture stop on the same sample: the show clock holds the
    // position heard now, and the frame of that moment is drawn (the one
    // --render-frame draws there).
    bool pause()
    {
        PauseShowClock();
        paused_ = true;
        showPosition();
        if (!drawFrame()) return false;
        ReportPosition("paused");
        return true;
    }

    bool resume()
    {
        paused_ = false;
        ReportPosition("resumed");
        ResumeShowClock();
        frameRate_.restart();
        updateInfo();
        showPosition();
        return true;
    }

    // The show from `target` as a start there gives it: the state loading
    // left (what was loaded stays), primed, then playing (or, while paused,
    // held there with its frame shown).
    bool seekTo(double target, const char* report)
    {
        RewindShow();
        SeekTo(target);
        frameRate_.restart();
        showPosition();
        if (paused_) {
            if (!drawFrame()) return false;
        } else {
            PlayShowClockFrom(target);
        }
        ReportPosition(report);
        return true;
    }

    void updateInfo()
    {
        if (!infoShown_) {
            window_.setOverlay({}, 0, 0);
            return;
        }
        const float musicTime = ShowClockNow().musicTime;
        const std::string text = InfoLine(musicTime, SegmentIndexAt(musicTime), frameRate_.perSecond(), paused_);
        if (text == infoText_) return;
        infoText_ = text;
        InfoPicture picture = DrawInfoLine(text);
        window_.setOverlay(std::move(picture.rgba), picture.width, picture.height);
    }

    void showPosition() { positionUntil_ = TickMilliseconds() + PositionBarMs; }

    // The position bar while it is due, made again only when what it shows
    // changes; true when it changed. Drawn over the window, never into the
    // show's picture.
    bool updatePosition()
    {
        const bool due = static_cast<int32_t>(positionUntil_ - TickMilliseconds()) > 0;
        const float musicTime = ShowClockNow().musicTime;
        const int columns = window_.overlayColumns();
        const std::string key =
            due ? PositionText(musicTime) + (paused_ ? " paused " : " ") + std::to_string(columns) : "";
        if (key == positionKey_) return false;
        positionKey_ = key;
        if (!due) {
            window_.setBottomOverlay({}, 0, 0);
            return true;
        }
        InfoPicture bar = DrawPositionBar(musicTime, paused_, columns);
        window_.setBottomOverlay(std::move(bar.rgba), bar.width, bar.height);
        return true;
    }

    Window& window_;
    const LiveOptions& options_;
    bool paused_ = false;
    bool infoShown_ = false;
    std::string infoText_;
    uint32_t positionUntil_ = 0; // the position bar shows until this tick
    std::string positionKey_;    // what the bar on the window shows; "" none
    FrameRate frameRate_;
};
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
        mode = AskForMode(options.choiceMemoryFolder);
        if (mode == 0) return 0;
        if (mode < 0) return 1;
    }
    ApplyChoice(&displayMode, mode);

    WindowSettings settings;
    settings.title = MainWindowTitle;
    settings.width = displayMode.width;
    settings.height = displayMode.height;
    settings.fullscreen = displayMode.fullscreen;
    const Choice fitDesktop = ChoiceFor(FitDesktopSelection, displayMode.desktopWidth, displayMode.desktopHeight);
    settings.fullscreenWidth = fitDesktop.width;
    settings.fullscreenHeight = fitDesktop.height;
    const Choice windowed = ChoiceFor(WindowedSelection, displayMode.desktopWidth, displayMode.desktopHeight);
    settings.windowedWidth = windowed.width;
    settings.windowedHeight = windowed.height;
    settings.vsync = options.vsync;
    Window window;
    std::string message;
    if (!window.open(settings, &message, &error)) {
        std::fprintf(stderr, "vexilor: %s\n", error.c_str());
        ShowMessage(message, "Error!");
        return 0;
    }
    SetDisplaySize(window);
    Report("mode");
    SetFrameHost(FrameHost{[&window] { Present(window); }, PrimaryDisplayRefreshSeconds(),
                           [&window] { return TakeEventsAskingToEnd(window); }});

    // Loading on a held clock, so that the song starts only once the
    // persistent state is primed for the starting time.
    HoldShowClockAt(0.0);
    if (!RunStartupLoading()) {
        Shutdown();
        Report("ended");
        return 0;
    }
    KeepLoadedState();
    // At or past its end, a looping show starts again from the beginning;
    // otherwise, past its end it is over at once, like a song that played out.
    const double start = options.loop && options.start >= ShowEndTime ? 0.0 : options.start;
    if (start > ShowEndTime) {
        Shutdown();
        Report("ended");
        return 0;
    }
    SeekTo(start);
    PlayShowClockFrom(start);
    Report("playing");
    return Viewer(window, options).run();
}
