#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "support/process.h"
#include "support/song_fixture.h"
#include "support/temp_folder.h"

// The live show on its own X server (Xvfb picks a free display), driven with
// xdotool like a viewer would, with an empty data folder: no song (a silent
// clock), no pictures (their errors go to stderr, not to message boxes).
// Every step waits for an event (a report line on the show's stdout, a mapped
// window, an answer from the show's event loop), never for a fixed time, and
// upper bounds leave room for a loaded machine.
namespace {
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
};

struct ChooserWindow : Geometry {
    std::string id;
};

// Xlib's default handler ends the process on an error; a window that went
// away between two steps (the click that closed it) is not a test failure.
int xErrors = 0;
int IgnoreXErrors(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

// Whether the window still exists on the server.
bool WindowExists(Display* x, Window window)
{
    const int before = xErrors;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) != 0 && xErrors == before;
}

class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string screen = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
        xvfb = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     // The server stays up when its last client leaves: the
                                     // test's helpers connect and leave many times.
                                     "-noreset", "-nolisten", "tcp"},
            std::map<std::string, std::string>{}, xvfbFolder.path());
        close(fds[1]);
        std::string number;
        pollfd waitFor{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&waitFor, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (install xvfb)";
        display = ":" + number;
        XSetErrorHandler(IgnoreXErrors);
    }

    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args, std::map<std::string, std::string> env = {})
    {
        args.insert(args.begin(), {VEXILOR_BINARY, "--data", data.path()});
        env.insert({{"DISPLAY", display},
                    {"WAYLAND_DISPLAY", ""},
                    {"SDL_AUDIODRIVER", "dummy"},
                    {"VEXILOR_REPORT_MODE", "1"},
                    {"VEXILOR_NO_MESSAGE_BOXES", "1"}});
        return std::make_unique<ChildProcess>(args, env, runFolder.path());
    }

    std::string Xdotool(const std::vector<std::string>& args)
    {
        std::vector<std::string> command{"/usr/bin/xdotool"};
        command.insert(command.end(), args.begin(), args.end());
        return RunProcess(command, {{"DISPLAY", display}}, toolFolder.path(), 10).out;
    }

    // The id of the window with exactly this title, waiting up to `seconds`.
    std::string WaitForWindow(const std::string& title, double seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::string id = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
            if (!id.empty()) return id.substr(0, id.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    Geometry GeometryOf(const std::string& id)
    {
        const std::string text = Xdotool({"getwindowgeometry", id});
        Geometry g;
        if (const auto at = text.find("Position: "); at != std::string::npos)
            std::sscanf(text.c_str() + at, "Position: %d,%d", &g.x, &g.y);
        if (const auto at = text.find("Geometry: "); at != std::string::npos)
            std::sscanf(text.c_str() + at, "Geometry: %dx%d", &g.width, &g.height);
        return g;
    }

    // The pointer is where it was sent before the button goes down; the show's
    // event loop has taken the click in before the next step (unless the click
    // closed the window).
    void Click(const std::string& window, int x, int y)
    {
        Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        Xdotool({"click", "1"});
        EventLoopAnswers(window);
    }

    // Sends _NET_WM_PING to the window `rounds` times, one after the other,
    // and waits for each answer, which SDL sends from inside its event loop.
    // X delivers in order, so after an answer the show has taken in every
    // event sent before the ping; after the third, it has also acted on them
    // (events taken in at one pump are handled before the next pump).
    bool EventLoopAnswers(const std::string& id, int rounds = 3, double seconds = 60)
    {
        Display* x = XOpenDisplay(display.c_str());
        if (!x || id.empty()) {
            if (x) XCloseDisplay(x);
            return false;
        }
        const Window root = DefaultRootWindow(x);
        XSelectInput(x, root, SubstructureNotifyMask);
        const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool answered = true;
        for (int round = 1; round <= rounds && answered; ++round) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = std::stoul(id);
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(ping);
            event.xclient.data.l[1] = 1000 + round; // the answer carries it back
            event.xclient.data.l[2] = static_cast<long>(event.xclient.window);
            XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
            XFlush(x);
            answered = false;
            while (!answered && std::chrono::steady_clock::now() < end && WindowExists(x, event.xclient.window)) {
                while (!answered && XPending(x) > 0) {
                    XEvent reply{};
                    XNextEvent(x, &reply);
                    answered = reply.type == ClientMessage && reply.xclient.message_type == protocols &&
                               reply.xclient.data.l[0] == static_cast<long>(ping) &&
                               reply.xclient.data.l[1] == 1000 + round;
                }
                if (answered) break;
                pollfd readable{ConnectionNumber(x), POLLIN, 0};
                poll(&readable, 1, 100);
            }
        }
        XCloseDisplay(x);
        return answered;
    }

    // Waits for a line on the child's stdout; false if it ended or time ran out.
    bool WaitForLine(ChildProcess& child, const std::string& line, double seconds = 120)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (child.outputSoFar().find(line + "\n") != std::string::npos) return true;
            if (!child.running()) return child.outputSoFar().find(line + "\n") != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The window manager's close (WM_DELETE_WINDOW), as a close box would send it.
    void CloseWindow(const std::string& id)
    {
        Display* x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr);
        ASSERT_FALSE(id.empty());
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = std::stoul(id);
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
        XCloseDisplay(x);
    }

    // A key press and release sent straight to the window, without a helper process in between.
    void SendKey(const std::string& id, const char* keyName)
    {
        Display* x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr);
        XEvent event{};
        event.xkey.display = x;
        event.xkey.window = std::stoul(id);
        event.xkey.root = DefaultRootWindow(x);
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(x, XStringToKeysym(keyName));
        event.xkey.time = CurrentTime;
        for (int type : {KeyPress, KeyRelease}) {
            event.xkey.type = type;
            XSendEvent(x, event.xkey.window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XFlush(x);
        XCloseDisplay(x);
    }

    // Clicks the chooser's control whose top-left corner in the client area is (x, y).
    void ClickChooserControl(const ChooserWindow& chooser, int x, int y)
    {
        Click(chooser.id, chooser.x + x + 40, chooser.y + y + 10);
    }

    // The chooser is mapped and its event loop answers: checks its place and returns it.
    ChooserWindow Chooser(ChildProcess& show)
    {
        ChooserWindow g;
        g.id = WaitForWindow("Select your resolution");
        EXPECT_FALSE(g.id.empty()) << "running: " << show.running() << "\n" << show.errorsSoFar();
        EXPECT_TRUE(EventLoopAnswers(g.id)) << "the chooser does not answer";
        static_cast<Geometry&>(g) = GeometryOf(g.id);
        EXPECT_EQ(g.width, 167);
        EXPECT_EQ(g.height, 266);
        EXPECT_EQ(g.x, (ScreenWidth - 167) / 2);
        EXPECT_EQ(g.y, (ScreenHeight - 266) / 2);
        return g;
    }

    // Esc over the window once the show plays; it must end with 0 soon after
    // the press (a frame's work on a quiet machine; the limit allows for load).
    void EscapeEndsTheShow(ChildProcess& show, const std::string& window, const std::string& size)
    {
        SendKey(window, "a"); // other keys do nothing
        SendKey(window, "Return");
        ASSERT_TRUE(EventLoopAnswers(window)) << "the show does not answer";
        ASSERT_TRUE(show.running());
        EXPECT_EQ(show.outputSoFar().find("ended"), std::string::npos);
        const auto pressed = std::chrono::steady_clock::now();
        SendKey(window, "Escape");
        EXPECT_TRUE(WaitForLine(show, "ended " + size, 60));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        EXPECT_LT(seconds, 10.0);
        const ProcessResult result = show.wait(60);
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }

    TempFolder xvfbFolder, runFolder, toolFolder, data;
    std::unique_ptr<ChildProcess> xvfb;
    std::string display;
};
}

// Each way out of the chooser: its clicks (the last radio counts), the mode
// the show then plays full screen, or no main window at all.
TEST_F(LiveWindow, ChooserClicksGiveTheirMode)
{
    constexpr int Ok = 176, Cancel = 206, CloseBox = -1;
    const struct {
        std::vector<int> controls; // tops of the controls clicked, in order
        const char* mode;          // "" when the show ends with no main window
    } cases[] = {
        {{90, 50, Ok}, "960x720 fullscreen"}, // "1152x864", then "960x720"
        {{Ok}, "640x480 fullscreen"},
        {{Cancel}, ""},
        {{CloseBox}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("to mode \"") + c.mode + "\" after " + std::to_string(c.controls.size()) +
                     " clicks ending on " + std::to_string(c.controls.back()));
        auto show = Start({});
        const ChooserWindow chooser = Chooser(*show);
        for (int top : c.controls) {
            if (top == CloseBox) CloseWindow(chooser.id);
            else ClickChooserControl(chooser, 10, top);
        }
        if (*c.mode == '\0') {
            const ProcessResult result = show->wait(60);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, "") << "a main window was made";
            continue;
        }
        ASSERT_TRUE(WaitForLine(*show, std::string("mode ") + c.mode)) << show->outputSoFar();
        const std::string window = WaitForWindow("vexilor by korvath");
        ASSERT_FALSE(window.empty());
        EXPECT_TRUE(WaitForWindow("Select your resolution", 0.1).empty());
        const Geometry g = GeometryOf(window);
        EXPECT_EQ(g.width, ScreenWidth);
        EXPECT_EQ(g.height, ScreenHeight);
        ASSERT_TRUE(WaitForLine(*show, std::string("playing ") + c.mode));
        EscapeEndsTheShow(*show, window, c.mode);
    }
}

TEST_F(LiveWindow, WindowedShowRunsWithoutASongAndEndsOnEsc)
{
    auto show = Start({"--windowed"});
    ASSERT_TRUE(WaitForLine(*show, "mode 800x600 windowed")) << show->outputSoFar();
    const std::string window = WaitForWindow("vexilor by korvath");
    ASSERT_FALSE(window.empty());
    const Geometry g = GeometryOf(window);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);
    ASSERT_TRUE(WaitForLine(*show, "playing 800x600 windowed"));

    Xdotool({"windowsize", window, "640", "400"});
    EXPECT_TRUE(WaitForLine(*show, "resize 640x400 windowed", 60)) << show->outputSoFar();
    EscapeEndsTheShow(*show, window, "640x400 windowed");
}

TEST_F(LiveWindow, CloseBoxEndsTheShow)
{
    auto show = Start({"--mode", "8"});
    ASSERT_TRUE(WaitForLine(*show, "playing 800x600 windowed")) << show->outputSoFar();
    CloseWindow(WaitForWindow("vexilor by korvath"));
    const ProcessResult result = show->wait(60);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(LiveWindow, StartingAt194EndsByItselfAfterAboutOneAndAHalfSeconds)
{
    auto show = Start({"--windowed", "--start", "194"});
    ASSERT_TRUE(WaitForLine(*show, "playing 800x600 windowed")) << show->outputSoFar();
    const auto playing = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForLine(*show, "ended 800x600 windowed", 60));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - playing).count();
    // The show's clock runs on wall time: never early, and late only by the
    // frames a loaded machine delays.
    EXPECT_GT(seconds, 1.3);
    EXPECT_LT(seconds, 15.0);
    const ProcessResult result = show->wait(60);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// With a song that loops, a start past the show's end must not wrap round
// into the song: the show is over at once, as if the song had played out.
TEST_F(LiveWindow, StartingPastTheEndEndsAtOnceEvenWithALoopingSong)
{
    ASSERT_TRUE(WriteTestMp3(data.file("song.mp3"), 44100, 2, 2 * 44100, ToneFrom(0, 0.5, 44100)));
    for (const char* start : {"196", "200", "1e308"}) {
        auto show = Start({"--windowed", "--start", start});
        const ProcessResult result = show->wait(120);
        EXPECT_EQ(result.exitCode, 0) << start << ": " << result.err;
        EXPECT_NE(result.out.find("ended 800x600 windowed\n"), std::string::npos) << start << ": " << result.out;
        EXPECT_EQ(result.out.find("playing"), std::string::npos) << start << ": " << result.out;
    }
}

// No window system: SDL would fall back to a driver that shows nothing and
// the show would play unseen. It says so in one line and exits 1, unless that
// driver was asked for by name.
TEST(LiveWithoutDisplay, SaysSoInOneLineUnlessAnInvisibleDriverIsAskedFor)
{
    TempFolder data, run, runtime;
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int exitCode;
    } cases[] = {
        {"no display, windowed", {"--windowed", "--start", "195"}, {}, 1},
        {"no display, chooser", {}, {}, 1},
        {"a display that does not answer", {"--mode", "1", "--start", "195"}, {{"DISPLAY", ":4242"}}, 1},
        {"the offscreen driver asked for", {"--windowed", "--start", "195"}, {{"SDL_VIDEODRIVER", "offscreen"}}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {VEXILOR_BINARY, "--data", data.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::map<std::string, std::string> env = {{"DISPLAY", ""},          {"WAYLAND_DISPLAY", ""},
                                                  {"SDL_VIDEODRIVER", ""},  {"SDL_AUDIODRIVER", "dummy"},
                                                  {"VEXILOR_REPORT_MODE", "1"}, {"VEXILOR_NO_MESSAGE_BOXES", "1"},
                                                  // As in a login session: without it the Wayland
                                                  // library adds a line of its own while SDL probes.
                                                  {"XDG_RUNTIME_DIR", runtime.path()}};
        for (const auto& [name, value] : c.env) env[name] = value;
        const ProcessResult result = RunProcess(args, env, run.path(), 120);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << ": " << result.err;
        if (c.exitCode == 0) {
            EXPECT_NE(result.out.find("ended"), std::string::npos) << c.what << ": " << result.out;
            continue;
        }
        EXPECT_EQ(result.out, "") << c.what;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        EXPECT_EQ(result.err.rfind("vexilor: no display to show on (", 0), 0u) << c.what << ": " << result.err;
    }
}

TEST_F(LiveWindow, NoOpenGlGivesThePixelFormatErrorAndExitCode0)
{
    auto show = Start({"--windowed"}, {{"SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1"}});
    const ProcessResult result = show->wait(60);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.err.find("Error!: Failed to find acceptable pixel format."), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("playing"), std::string::npos);
}
