#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>

#include "support/process.h"
#include "support/song_fixture.h"
#include "support/temp_folder.h"

// The live show on its own X server (Xvfb picks a free display), driven with
// xdotool like a viewer would, with an empty data folder: no song (a silent
// clock), no pictures (their errors go to stderr, not to message boxes).
namespace {
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
};

class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string screen = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
        xvfb = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp"},
            std::map<std::string, std::string>{}, xvfbFolder.path());
        close(fds[1]);
        std::string number;
        pollfd waitFor{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&waitFor, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (install xvfb)";
        display = ":" + number;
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

    void Click(int x, int y)
    {
        Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        Xdotool({"click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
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
    void ClickChooserControl(const Geometry& chooser, int x, int y) { Click(chooser.x + x + 40, chooser.y + y + 10); }

    // The chooser is up: checks its place and returns it.
    Geometry Chooser(ChildProcess& show)
    {
        const std::string id = WaitForWindow("Select your resolution");
        EXPECT_FALSE(id.empty()) << "running: " << show.running() << "\n" << show.errorsSoFar();
        const Geometry g = GeometryOf(id);
        EXPECT_EQ(g.width, 167);
        EXPECT_EQ(g.height, 266);
        EXPECT_EQ(g.x, (ScreenWidth - 167) / 2);
        EXPECT_EQ(g.y, (ScreenHeight - 266) / 2);
        return g;
    }

    // Esc over the window once the show plays; it must end with 0 within a second.
    void EscapeEndsTheShow(ChildProcess& show, const std::string& window, const std::string& size)
    {
        SendKey(window, "a"); // other keys do nothing
        SendKey(window, "Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(show.running());
        EXPECT_EQ(show.outputSoFar().find("ended"), std::string::npos);
        const auto pressed = std::chrono::steady_clock::now();
        SendKey(window, "Escape");
        EXPECT_TRUE(WaitForLine(show, "ended " + size, 10));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        EXPECT_LT(seconds, 1.0);
        const ProcessResult result = show.wait(60);
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }

    TempFolder xvfbFolder, runFolder, toolFolder, data;
    std::unique_ptr<ChildProcess> xvfb;
    std::string display;
};
}

TEST_F(LiveWindow, ARadioThenOkGivesThatModeFullScreen)
{
    auto show = Start({});
    const Geometry chooser = Chooser(*show);
    ClickChooserControl(chooser, 10, 90);  // "1152x864"
    ClickChooserControl(chooser, 10, 50);  // "960x720": the last click counts
    ClickChooserControl(chooser, 10, 176); // "Ok, let's go!"
    ASSERT_TRUE(WaitForLine(*show, "mode 960x720 fullscreen")) << show->outputSoFar();
    const std::string window = WaitForWindow("vexilor by korvath");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitForWindow("Select your resolution", 0.1).empty());
    const Geometry g = GeometryOf(window);
    EXPECT_EQ(g.width, ScreenWidth);
    EXPECT_EQ(g.height, ScreenHeight);
    ASSERT_TRUE(WaitForLine(*show, "playing 960x720 fullscreen"));
    EscapeEndsTheShow(*show, window, "960x720 fullscreen");
}

TEST_F(LiveWindow, OkAloneGives640x480)
{
    auto show = Start({});
    const Geometry chooser = Chooser(*show);
    ClickChooserControl(chooser, 10, 176);
    ASSERT_TRUE(WaitForLine(*show, "mode 640x480 fullscreen")) << show->outputSoFar();
    show->wait(0);
}

TEST_F(LiveWindow, CancelOrClosingTheChooserEndsWithNoOtherWindow)
{
    for (bool cancel : {true, false}) {
        auto show = Start({});
        const Geometry chooser = Chooser(*show);
        if (cancel) ClickChooserControl(chooser, 10, 206);
        else CloseWindow(WaitForWindow("Select your resolution"));
        const ProcessResult result = show->wait(60);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "") << "a main window was made";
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
    EXPECT_TRUE(WaitForLine(*show, "resize 640x400 windowed", 10)) << show->outputSoFar();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
    ASSERT_TRUE(WaitForLine(*show, "ended 800x600 windowed", 30));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - playing).count();
    EXPECT_GT(seconds, 1.3);
    EXPECT_LT(seconds, 3.0);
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
