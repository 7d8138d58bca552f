#include "app/live_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/bench_live.h"
#include "app/viewer_keys.h"
#include "loader/startup_loading.h"
#include "platform/chooser.h"
#include "platform/display_refresh.h"
#include "platform/gl.h"
#include "platform/message.h"
#include "platform/page.h"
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
constexpr const char* FitWindowLabel = "fit the window";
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

// ...and a byte position of the music: the one heard at a pause, a
// resumption, a seek or a loop, or the target of a seek being prepared.
void ReportBytes(const char* what, uint64_t bytes)
{
    if (!reporting) return;
    std::printf("%s %llu\n", what, static_cast<unsigned long long>(bytes));
    std::fflush(stdout);
}

void ReportPosition(const char* what)
{
    ReportBytes(what, MusicPosition());
}

// The page the show runs in follows its state; elsewhere nothing is read,
// so the frame loop pays nothing for it.
void PublishState(const char* state)
{
    if (!InPage()) return;
    PublishShowState(state, ShowClockNow().musicTime, loadingComplete ? 1.0 : 0.0);
}

// Set when the shown size changes; the next present reports "shown" once the
// picture at the new size is on the window (a "resize" line comes before it).
bool newSizeToShow = false;

// --bench-live's record of the frames played so far.
struct LiveBench {
    using Clock = std::chrono::steady_clock;
    bool on = false;
    double end = ShowEndTime;
    std::vector<LiveFrame> frames;
    Clock::time_point frameStart;
    double presentMs = 0.0; // of the frame being drawn

    static double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    // A frame starts: the one before it ends its period.
    void frameStarts(bool late)
    {
        const Clock::time_point now = Clock::now();
        if (!frames.empty()) frames.back().periodMs = Milliseconds(now - frameStart);
        frameStart = now;
        presentMs = 0.0;
        LiveFrame frame;
        frame.late = late;
        frames.push_back(frame);
    }

    void frameDrawn(int segment)
    {
        frames.back().segment = segment;
        frames.back().presentMs = presentMs;
    }

    // The last frame started has no period yet: it is not counted.
    void print(int width, int height)
    {
        if (!frames.empty()) frames.pop_back();
        std::fputs(LiveBenchReport(frames, width, height).c_str(), stdout);
        std::fflush(stdout);
    }
};
LiveBench bench;

void Present(Window& window)
{
    if (bench.on) {
        // The frame's drawing is finished first, so that only the present is timed.
        glFinish();
        const LiveBench::Clock::time_point start = LiveBench::Clock::now();
        window.present();
        glFinish();
        bench.presentMs += LiveBench::Milliseconds(LiveBench::Clock::now() - start);
    } else {
        window.present();
    }
    if (!newSizeToShow) return;
    newSizeToShow = false;
    Report("shown");
}

// 0: the viewer cancelled or closed the chooser; -1: no window could be made.
// The chooser opens on the row picked last time (kept in `memoryFolder`).
int AskForMode(const std::string& memoryFolder)
{
    ChooserState state = OpenChooser(RecallChoice(memoryFolder, ChoiceCount));
    PublishState("chooser");
    ChooserCallbacks callbacks;
    callbacks.onClick = [&](int id) { HandleChooserCommand(&state, id); };
    callbacks.onKey = [&](ChooserKey key) { HandleChooserKey(&state, key); };
    callbacks.checkedId = [&] { return state.selection == 0 ? 0 : FirstChoiceId + state.selection - 1; };
    callbacks.focusedId = [&] { return state.focusId; };
    callbacks.finished = [&] { return state.outcome != ChooserOutcome::Choosing; };
    std::string error;
    // On a page the desktop is the browser's window, and the full-screen rows fit it.
    ChooserControl controls[ChooserControlCount];
    std::copy(ChooserWindow.controls, ChooserWindow.controls + ChooserControlCount, controls);
    if (InPage()) controls[FitDesktopSelection - 1].label = FitWindowLabel;
    ChooserLayout layout = ChooserWindow;
    layout.controls = controls;
    const ChooserEnd end = RunChooser(layout, callbacks, &error);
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
    // On a page the browser saves it among the viewer's downloads.
    OfferDownload(name);
    if (reporting) {
        std::printf("picture %s\n", name.c_str());
        std::fflush(stdout);
    }
}

// How long a turn of the event loop may spend preparing a seek before it
// looks at the keys again: Esc and newer keys are answered between the
// discarded frames.
constexpr uint32_t SeekSliceMs = 20;

// The mark over the top-right corner of the picture held while a seek prepares.
constexpr const char* SeekingMark = "seeking";

bool IsSeekKey(WindowEvent event)
{
    switch (event) {
    case WindowEvent::Left:
    case WindowEvent::Right:
    case WindowEvent::PageUp:
    case WindowEvent::PageDown:
    case WindowEvent::Home: return true;
    default: return false;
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
            const int32_t wait = seek_     ? 0
                                 : paused_ ? PausedWaitMs
                                           : static_cast<int32_t>(next.startAt - TickMilliseconds());
            events.clear();
            events.swap(eventsWaiting);
            window_.waitEvents(wait > 0 && events.empty() ? wait : 0, &events);
            bool showAgain = false;
            for (WindowEvent event : events)
                if (!take(event, &showAgain)) return ended();
            if (seek_) {
                if (showAgain) Present(window_);
                if (!prepareSeek()) return ended();
                if (!seek_) next = NextFrameTick(TickMilliseconds(), TickMilliseconds(), FramePeriodMs);
                continue;
            }
            if (paused_) {
                showAgain |= updatePosition();
                if (showAgain) Present(window_);
                continue;
            }
            if (static_cast<int32_t>(TickMilliseconds() - next.startAt) < 0) continue;
            if (bench.on) bench.frameStarts(next.startAt != next.tick);
            if (!drawFrame()) return ended();
            if (bench.on) {
                bench.frameDrawn(SegmentIndexAt(demoClock.musicTime));
                if (demoClock.musicTime >= bench.end) {
                    Shutdown();
                    return ended();
                }
            }
            // A frame that overran its slot is followed at once; a stall by one frame.
            next = NextFrameTick(next.tick, TickMilliseconds(), FramePeriodMs);
        }
    }

private:
    // A seek the viewer asked for, prepared a slice at a time between turns
    // of the event loop. `prepared` is made at its first slice, so that the
    // repeats of a held key only move the target.
    struct Seek {
        double target = 0.0;
        const char* report = "seek";
        std::unique_ptr<PreparedSeek> prepared;
        bool markShown = false;
    };

    int ended()
    {
        Report("ended");
        PublishState("ended");
        return 0;
    }

    // A key or window event as it comes; false when the show is over. Keys
    // act in the order pressed: one that acts on the moment shown (Space,
    // F12) waits while a seek prepares and acts on the moment it lands on,
    // as does a seek key behind it. A seek key with nothing waiting moves an
    // unfinished seek's target instead, so a held key never queues seeks.
    bool take(WindowEvent event, bool* showAgain)
    {
        switch (event) {
        case WindowEvent::Escape:
        case WindowEvent::Close: Shutdown(); return false;
        case WindowEvent::Resize:
            if (followWindow()) {
                *showAgain = true;
                prepareAgain();
            }
            return true;
        case WindowEvent::Expose: *showAgain = true; return true;
        case WindowEvent::Tab:
            infoShown_ = !infoShown_;
            updateInfo();
            *showAgain = true;
            return true;
        case WindowEvent::ToggleFullscreen:
            window_.setFullscreen(!window_.fullscreen());
            if (followWindow()) prepareAgain();
            *showAgain = true;
            return true;
        default: break;
        }
        if (seek_ && (!IsSeekKey(event) || !waiting_.empty())) {
            waiting_.push_back(event);
            return true;
        }
        return act(event, showAgain);
    }

    // A key that acts on the moment shown or moves it.
    bool act(WindowEvent event, bool* showAgain)
    {
        switch (event) {
        case WindowEvent::Space: *showAgain = true; return paused_ ? resume() : pause();
        case WindowEvent::Screenshot: SavePicture(window_); return true;
        case WindowEvent::Left: requestSeek(-ShortSeekSeconds); return true;
        case WindowEvent::Right: requestSeek(ShortSeekSeconds); return true;
        case WindowEvent::PageUp: requestSeek(-LongSeekSeconds); return true;
        case WindowEvent::PageDown: requestSeek(LongSeekSeconds); return true;
        case WindowEvent::Home: seekTo(0.0, "restart"); return true;
        default: return true;
        }
    }

    // From the moment shown, or from the target of a seek still preparing.
    void requestSeek(double delta)
    {
        const double from = seek_ ? seek_->target : ShowClockNow().musicTime;
        seekTo(SeekTarget(from, delta), "seek");
    }

    // A newer seek replaces an unfinished one: it starts again from the
    // state loading left.
    void seekTo(double target, const char* report)
    {
        if (!seek_) seek_ = std::make_unique<Seek>();
        seek_->target = target;
        seek_->report = report;
        seek_->prepared.reset();
    }

    // After a change of the size drawn at, the seek starts again at the new size.
    void prepareAgain()
    {
        if (seek_) seek_->prepared.reset();
    }

    // One slice of the seek's preparation; when it is done, the show goes on
    // from the target (or, paused, holds there) and the keys that waited act.
    // False when the show is over.
    bool prepareSeek()
    {
        if (!seek_->prepared) {
            // The picture shown so far stays while the show draws unseen frames.
            window_.holdPicture(seekingMark_.rgba, seekingMark_.width, seekingMark_.height);
            RewindShow();
            // The music stops until the new picture is shown.
            HoldShowClockAt(seek_->target);
            seek_->prepared = std::make_unique<PreparedSeek>(seek_->target);
            ReportBytes("seeking", BytesAtSeconds(seek_->target));
        }
        const uint32_t began = TickMilliseconds();
        do {
            seek_->prepared->step();
        } while (!seek_->prepared->done() && TickMilliseconds() - began < SeekSliceMs);
        if (!seek_->prepared->done()) {
            // Still preparing: the held picture with its mark.
            if (!seek_->markShown) Present(window_);
            seek_->markShown = true;
            return true;
        }
        const double target = seek_->target;
        const char* report = seek_->report;
        seek_.reset();
        window_.releasePicture();
        if (!land(target, report)) return false;
        while (!seek_ && !waiting_.empty()) {
            const WindowEvent event = waiting_.front();
            waiting_.pop_front();
            bool showAgain = false;
            if (!act(event, &showAgain)) return false;
            if (showAgain && paused_) Present(window_);
        }
        return true;
    }

    // The frame at `target` as --render-frame draws it (the prepared seek
    // left the clock held there), shown, then the music from there (unless paused).
    bool land(double target, const char* report)
    {
        frameRate_.restart();
        showPosition();
        if (!drawFrame()) return false;
        if (seek_) return true; // the show looped back to its start
        if (!paused_) PlayShowClockFrom(target);
        ReportPosition(report);
        return true;
    }

    // One frame of the show; false when it has ended (and is not looping).
    bool drawFrame()
    {
        frameRate_.frame(TickMilliseconds());
        updateInfo();
        updatePosition();
        const bool end = FrameFunction() == 1;
        PublishState(paused_ ? "paused" : "playing");
        if (!end) return true;
        if (!options_.loop) return false;
        // The frame past the end drew but left its matrix pushed and was not presented.
        glPopMatrix();
        seekTo(0.0, "restart");
        return true;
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
        PublishState("playing");
        ReportPosition("resumed");
        ResumeShowClock();
        frameRate_.restart();
        updateInfo();
        showPosition();
        return true;
    }

    void updateInfo()
    {
        if (!infoShown_) {
            window_.setOverlay({}, 0, 0);
            return;
        }
        // While a seek prepares, the clock runs through its discarded frames: the line shows the target.
        const float musicTime = seek_ ? static_cast<float>(seek_->target) : ShowClockNow().musicTime;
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
    std::unique_ptr<Seek> seek_;
    std::deque<WindowEvent> waiting_; // keys pressed while a seek prepares, to act once it lands
    const InfoPicture seekingMark_ = DrawInfoLine(SeekingMark);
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
    if (mode == 0 && options.bench) mode = DefaultSelection;
    if (mode == 0) {
        mode = AskForMode(options.choiceMemoryFolder);
        if (mode == 0) {
            PublishState("ended");
            return 0;
        }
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
    PublishState("loading");
    const auto loadingStart = std::chrono::steady_clock::now();
    if (!RunStartupLoading()) {
        Shutdown();
        Report("ended");
        PublishState("ended");
        return 0;
    }
    const double loadingSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loadingStart).count();
    KeepLoadedState();
    // At or past its end, a looping show starts again from the beginning;
    // otherwise, past its end it is over at once, like a song that played out.
    const double start = options.loop && options.start >= ShowEndTime ? 0.0 : options.start;
    if (start > ShowEndTime) {
        Shutdown();
        Report("ended");
        PublishState("ended");
        return 0;
    }
    SeekTo(start);
    PlayShowClockFrom(start);
    Report("playing");
    if (!options.bench) return Viewer(window, options).run();

    bench.on = true;
    bench.end = options.end > 0.0 ? options.end : ShowEndTime;
    const int code = Viewer(window, options).run();
    bench.on = false;
    std::printf("live-mode %dx%d %s\n", window.showWidth(), window.showHeight(),
                window.fullscreen() ? "fullscreen" : "windowed");
    std::printf("live-loading %dx%d %.2f s\n", window.showWidth(), window.showHeight(), loadingSeconds);
    bench.print(window.showWidth(), window.showHeight());
    return code;
}
