#pragma once
// The live show on its own X server (Xvfb picks a free display), driven with
// xdotool like a viewer would, with an empty data folder unless a test asks
// for another: no song (a silent clock), no pictures (their errors go to
// stderr, not to message boxes). Every step waits for an event (a report line
// on the show's stdout, a mapped window, an answer from the show's event loop),
// never for a fixed time, and upper bounds leave room for a loaded machine.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png_writer.h"
#include "shell/choice_table.h"
#include "support/process.h"
#include "support/temp_folder.h"

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
};

struct ChooserOnScreen : Geometry {
    std::string id;
};

// Xlib's default handler ends the process on an error; a window that went
// away between two steps (the click or key that closed it) is not a test failure.
inline int xErrors = 0;
inline int IgnoreXErrors(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

// Whether the window still exists on the server.
inline bool WindowExists(Display* x, Window window)
{
    const int before = xErrors;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, window, &attributes) != 0 && xErrors == before;
}

// Top-down RGB, three bytes a pixel.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override { StartServer(ScreenWidth, ScreenHeight, 0); }

    // A new X server (the old one, if any, goes): its screen size and, when
    // dpi is above 0, its resolution.
    void StartServer(int width, int height, int dpi)
    {
        xvfb.reset();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -noreset: the server stays up between one show and the next; a
        // reset while a show connects would leave it running unseen.
        std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                      "-screen",       "0",          screen,
                                      "-nolisten",     "tcp",        "-noreset"};
        if (dpi > 0) args.insert(args.end(), {"-dpi", std::to_string(dpi)});
        xvfb = std::make_unique<ChildProcess>(args, std::map<std::string, std::string>{}, xvfbFolder.path());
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

    // The show with the empty data folder, or `dataFolder` when given.
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args, std::map<std::string, std::string> env = {},
                                        const std::string& dataFolder = "")
    {
        args.insert(args.begin(), {VEXILOR_BINARY, "--data", dataFolder.empty() ? data.path() : dataFolder});
        env.insert({{"DISPLAY", display},
                    {"WAYLAND_DISPLAY", ""},
                    {"SDL_AUDIODRIVER", "dummy"},
                    {"VEXILOR_REPORT_MODE", "1"},
                    {"VEXILOR_NO_MESSAGE_BOXES", "1"},
                    {"XDG_CONFIG_HOME", config.path()}}); // never the tester's own settings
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
    void SendKey(const std::string& id, const char* keyName) { SendKeys(id, {keyName}); }

    // Keys pressed in order and released in reverse: {"Alt_L", "Return"} is Alt+Enter.
    void SendKeys(const std::string& id, const std::vector<const char*>& names)
    {
        ASSERT_FALSE(id.empty()) << "no window to send keys to";
        Display* x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr);
        XEvent event{};
        event.xkey.display = x;
        event.xkey.window = std::stoul(id);
        event.xkey.root = DefaultRootWindow(x);
        event.xkey.same_screen = True;
        event.xkey.time = CurrentTime;
        auto send = [&](const char* name, int type) {
            event.xkey.type = type;
            event.xkey.keycode = XKeysymToKeycode(x, XStringToKeysym(name));
            XSendEvent(x, event.xkey.window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        };
        for (const char* name : names) send(name, KeyPress);
        for (auto name = names.rbegin(); name != names.rend(); ++name) send(*name, KeyRelease);
        XFlush(x);
        XCloseDisplay(x);
    }

    // The window's own pixels as shown now (its client area, whatever its
    // place on the screen).
    Screenshot Shoot(const std::string& id)
    {
        Screenshot shot;
        Display* x = XOpenDisplay(display.c_str());
        if (!x || id.empty()) {
            if (x) XCloseDisplay(x);
            return shot;
        }
        const Window window = std::stoul(id);
        XWindowAttributes attributes{};
        XImage* image = WindowExists(x, window) && XGetWindowAttributes(x, window, &attributes)
                            ? XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)
                            : nullptr;
        if (image) {
            shot.width = attributes.width;
            shot.height = attributes.height;
            shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
            for (int y = 0; y < shot.height; ++y)
                for (int px = 0; px < shot.width; ++px) {
                    const unsigned long value = XGetPixel(image, px, y);
                    uint8_t* p = shot.rgb.data() + (static_cast<size_t>(y) * shot.width + px) * 3;
                    p[0] = static_cast<uint8_t>(value >> 16);
                    p[1] = static_cast<uint8_t>(value >> 8);
                    p[2] = static_cast<uint8_t>(value);
                }
            XDestroyImage(image);
        }
        XCloseDisplay(x);
        return shot;
    }

    // Keeps a screenshot as `name`.png in $VEXILOR_TEST_OUTPUT, when set, to be looked at.
    static void Keep(const std::string& name, const Screenshot& shot)
    {
        const char* dir = std::getenv("VEXILOR_TEST_OUTPUT");
        if (!dir || !*dir || shot.rgb.empty()) return;
        std::vector<uint8_t> rgba;
        rgba.reserve(shot.rgb.size() / 3 * 4);
        for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
            rgba.insert(rgba.end(), {shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2], 255});
        WritePng(std::string(dir) + "/" + name + ".png", shot.width, shot.height, rgba.data());
    }

    // Clicks the chooser's control with this id, a little inside its label.
    void ClickChooserControl(const ChooserOnScreen& chooser, int id)
    {
        for (const ChooserControl& control : ChooserControls)
            if (control.id == id) Click(chooser.id, chooser.x + control.x + 40, chooser.y + control.y + 10);
    }

    // The chooser is mapped and its event loop answers: checks its place on
    // a 96-dpi screen of `screenWidth` x `screenHeight` and returns it.
    ChooserOnScreen Chooser(ChildProcess& show, int screenWidth = ScreenWidth, int screenHeight = ScreenHeight)
    {
        ChooserOnScreen g;
        g.id = WaitForWindow("Select your resolution");
        EXPECT_FALSE(g.id.empty()) << "running: " << show.running() << "\n" << show.errorsSoFar();
        EXPECT_TRUE(EventLoopAnswers(g.id)) << "the chooser does not answer";
        static_cast<Geometry&>(g) = GeometryOf(g.id);
        EXPECT_EQ(g.width, ChooserOuterWidth);
        EXPECT_EQ(g.height, ChooserOuterHeight);
        EXPECT_EQ(g.x, (screenWidth - ChooserOuterWidth) / 2);
        EXPECT_EQ(g.y, (screenHeight - ChooserOuterHeight) / 2);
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

    TempFolder xvfbFolder, runFolder, toolFolder, data, config;
    std::unique_ptr<ChildProcess> xvfb;
    std::string display;
};
