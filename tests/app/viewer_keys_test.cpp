// The viewer's side of the live show, driven with real key events under Xvfb:
// the chooser's keyboard and memory, its size at two DPIs, the aspect-true
// window, full screen and back, pause, seek, the info line, saving a frame and
// looping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/viewer_keys.h"
#include "support/live_window.h"
#include "support/picture_file.h"

namespace {
constexpr double BytesPerSecond = 176400.0;

struct Difference {
    int largest = 0;
    double mean = 0.0;
    int count = 0; // samples more than 2 levels apart
};

// The screenshot's pixels from (x0, y0) on against a whole picture.
Difference Compare(const Screenshot& shot, int x0, int y0, const Picture& picture)
{
    Difference d;
    if (picture.width == 0 || x0 + picture.width > shot.width || y0 + picture.height > shot.height) {
        d.largest = 256;
        return d;
    }
    double sum = 0.0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int a = shot.at(x0 + x, y0 + y)[c];
                const int b = picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3 + c];
                const int diff = std::abs(a - b);
                d.largest = std::max(d.largest, diff);
                d.count += diff > 2;
                sum += diff;
            }
    d.mean = sum / (3.0 * picture.width * picture.height);
    return d;
}

// The brightest channel anywhere inside the rectangle (x0, y0)-(x1, y1), exclusive.
int Brightest(const Screenshot& shot, int x0, int y0, int x1, int y1)
{
    int brightest = 0;
    for (int y = std::max(0, y0); y < std::min(y1, shot.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, shot.width); ++x)
            for (int c = 0; c < 3; ++c) brightest = std::max<int>(brightest, shot.at(x, y)[c]);
    return brightest;
}

class ViewerKeys : public LiveWindow {
protected:
    // The show with the default data pack (pictures and song), so that frames differ.
    std::unique_ptr<ChildProcess> StartWithData(std::vector<std::string> args,
                                                std::map<std::string, std::string> env = {})
    {
        return Start(std::move(args), std::move(env), VEXILOR_TEST_DATA_DIR);
    }

    // The show started in `folder` (where F12 writes).
    std::unique_ptr<ChildProcess> StartIn(const std::string& folder, std::vector<std::string> args)
    {
        args.insert(args.begin(), {VEXILOR_BINARY, "--data", VEXILOR_TEST_DATA_DIR});
        args.insert(args.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder});
        return std::make_unique<ChildProcess>(args,
                                              std::map<std::string, std::string>{{"DISPLAY", display},
                                                                                 {"WAYLAND_DISPLAY", ""},
                                                                                 {"SDL_AUDIODRIVER", "dummy"},
                                                                                 {"VEXILOR_REPORT_MODE", "1"},
                                                                                 {"VEXILOR_NO_MESSAGE_BOXES", "1"},
                                                                                 {"XDG_CONFIG_HOME", config.path()}},
                                              runFolder.path());
    }

    // The `count`-th line (1-based) starting with `prefix` followed by a space,
    // waiting for it; its rest, or "" when it did not come.
    std::string WaitForNthLine(ChildProcess& child, const std::string& prefix, int count, double seconds = 120)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            const std::string out = child.outputSoFar();
            int seen = 0;
            size_t at = 0;
            while (at < out.size()) {
                const size_t eol = out.find('\n', at);
                if (eol == std::string::npos) break;
                const std::string line = out.substr(at, eol - at);
                if (line.compare(0, prefix.size() + 1, prefix + " ") == 0 && ++seen == count)
                    return line.substr(prefix.size() + 1);
                at = eol + 1;
            }
            if (!child.running() || std::chrono::steady_clock::now() >= end) return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The music position in bytes reported by the `count`-th `prefix` line; -1 if none.
    long long WaitForPosition(ChildProcess& child, const std::string& prefix, int count = 1)
    {
        const std::string rest = WaitForNthLine(child, prefix, count);
        return rest.empty() ? -1 : std::atoll(rest.c_str());
    }

    // The windowed show's main window, once it plays.
    std::string PlayingWindow(ChildProcess& show, const std::string& size = "800x600 windowed")
    {
        EXPECT_TRUE(WaitForLine(show, "playing " + size)) << show.outputSoFar() << show.errorsSoFar();
        return WaitForWindow("vexilor by korvath");
    }

    // Shoots the window until its shots have not changed for longer than the
    // position bar stays after a pause or a seek (it has drawn what it was
    // asked to, and the bar has gone), within a generous limit. Only for a
    // picture held still (the chooser, a paused show): a playing show's shots
    // agree only while a frame is late.
    Screenshot SteadyShot(const std::string& window)
    {
        const auto unchangedFor = std::chrono::milliseconds(PositionBarMs + 500);
        Screenshot last = Shoot(window);
        auto since = std::chrono::steady_clock::now();
        const auto end = since + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Screenshot next = Shoot(window);
            if (next.rgb != last.rgb) {
                last = std::move(next);
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= unchangedFor) {
                return next;
            }
        }
        return last;
    }

    // Esc ends the show at once with exit code 0.
    void EscapeEnds(ChildProcess& show, const std::string& window)
    {
        SendKey(window, "Escape");
        EXPECT_FALSE(WaitForNthLine(show, "ended", 1, 120).empty()) << show.outputSoFar();
        const ProcessResult result = show.wait(60);
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }

    Picture RenderFrame(double seconds, int width, int height)
    {
        TempFolder out;
        const std::string path = out.file("frame.png");
        char time[32];
        std::snprintf(time, sizeof time, "%.6f", seconds);
        const ProcessResult result =
            RunProcess({VEXILOR_BINARY, "--data", VEXILOR_TEST_DATA_DIR, "--render-frame", time, "--size",
                        std::to_string(width) + "x" + std::to_string(height), "--out", path},
                       {}, out.path(), 300);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        Picture picture;
        ReadPng(path, &picture);
        return picture;
    }
};
}

TEST_F(ViewerKeys, ChooserKeysPickEachRowOkAndCancel)
{
    StartServer(1920, 1080, 0);
    const struct {
        std::vector<std::vector<const char*>> keys; // each entry pressed together
        const char* mode;                           // nullptr: cancelled
    } cases[] = {
        {{{"Return"}}, "1024x768 fullscreen"},
        {{{"Up"}, {"Up"}, {"Up"}, {"space"}, {"Return"}}, "640x480 fullscreen"},
        {{{"Up"}, {"Up"}, {"space"}, {"KP_Enter"}}, "800x600 fullscreen"},
        {{{"Shift_L", "Tab"}, {"space"}, {"Return"}}, "960x720 fullscreen"},
        {{{"Down"}, {"space"}, {"Return"}}, "1152x864 fullscreen"},
        {{{"Down"}, {"Down"}, {"space"}, {"Return"}}, "1280x960 fullscreen"},
        {{{"Tab"}, {"Tab"}, {"Tab"}, {"space"}, {"Return"}}, "1280x1024 fullscreen"},
        {{{"Down"}, {"Down"}, {"Down"}, {"Down"}, {"space"}, {"Return"}}, "800x600 windowed"},
        {{{"Down"}, {"Down"}, {"Down"}, {"Down"}, {"Down"}, {"space"}, {"Return"}}, "1440x1080 fullscreen"},
        {{{"Tab"}, {"Tab"}, {"Tab"}, {"Tab"}, {"Tab"}, {"Tab"}, {"space"}}, "1024x768 fullscreen"}, // Space on OK
        {{{"Escape"}}, nullptr},
        {{{"Down"}, {"space"}, {"Escape"}}, nullptr},
        {{{"Up"}, {"Up"}, {"Up"}, {"Up"}, {"space"}}, nullptr}, // Space on Cancel
    };
    for (const auto& c : cases) {
        std::string what;
        for (const auto& chord : c.keys) what += std::string(chord.back()) + " ";
        SCOPED_TRACE(what);
        TempFolder settings; // nothing remembered from the case before
        auto show = Start({}, {{"XDG_CONFIG_HOME", settings.path()}});
        const std::string chooser = WaitForWindow("Select your resolution");
        ASSERT_FALSE(chooser.empty()) << show->errorsSoFar();
        for (const auto& chord : c.keys) SendKeys(chooser, chord);
        if (c.mode) {
            EXPECT_EQ(WaitForNthLine(*show, "mode", 1), c.mode) << show->errorsSoFar();
            show->wait(0);
        } else {
            const ProcessResult result = show->wait(60);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out, "") << "a main window was made";
        }
    }
}

TEST_F(ViewerKeys, TheLastChoiceComesBackAndABadSettingsFileIsIgnored)
{
    const std::string file = config.file("vexilor/last-choice");
    auto choose = [&](std::vector<const char*> keys, const std::string& expected,
                      std::map<std::string, std::string> env = {}) {
        auto show = Start({}, std::move(env));
        const std::string chooser = WaitForWindow("Select your resolution");
        ASSERT_FALSE(chooser.empty()) << show->errorsSoFar();
        for (const char* key : keys) SendKey(chooser, key);
        EXPECT_EQ(WaitForNthLine(*show, "mode", 1), expected) << show->errorsSoFar();
        show->wait(0);
    };
    choose({"Down", "space", "Return"}, "1152x864 fullscreen");
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    choose({"Return"}, "1152x864 fullscreen"); // remembered
    choose({"Down", "Down", "Down", "space", "Return"}, "800x600 windowed");
    choose({"Return"}, "800x600 windowed");

    // Cancelling forgets nothing and remembers nothing.
    {
        auto show = Start({});
        const std::string chooser = WaitForWindow("Select your resolution");
        ASSERT_FALSE(chooser.empty()) << show->errorsSoFar();
        SendKeys(chooser, {"Up"});
        SendKeys(chooser, {"space"});
        SendKeys(chooser, {"Escape"});
        const ProcessResult result = show->wait(60);
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    choose({"Return"}, "800x600 windowed");

    for (const std::string garbled : {"selection 12\n", "\x01\x02garbage", "selection 4\nselection 8\n"}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << garbled;
        choose({"Return"}, "1024x768 fullscreen");
    }
    // Settings that cannot be written: the configuration folder is a file.
    choose({"Down", "space", "Return"}, "1152x864 fullscreen", {{"XDG_CONFIG_HOME", file}});
}

TEST_F(ViewerKeys, ChooserScalesWithTheDisplayDpi)
{
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        StartServer(1920, 1080, dpi);
        const int scale = dpi / 96;
        auto show = Start({});
        const std::string id = WaitForWindow("Select your resolution");
        ASSERT_FALSE(id.empty()) << show->errorsSoFar();
        const Geometry g = GeometryOf(id);
        EXPECT_EQ(g.width, ChooserOuterWidth * scale);
        EXPECT_EQ(g.height, ChooserOuterHeight * scale);
        EXPECT_EQ(g.x, (1920 - g.width) / 2);
        EXPECT_EQ(g.y, (1080 - g.height) / 2);
        // Once drawn: the face colour at its corner.
        Screenshot shot = Shoot(id);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((shot.rgb.empty() || shot.at(2, 2)[0] != 212) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shot = Shoot(id);
        }
        ASSERT_EQ(shot.width, g.width);
        ASSERT_EQ(shot.at(2, 2)[0], 212);
        shot = SteadyShot(id); // and no longer changing
        // The default row's checked dot, and the OK button's bold label, at their scaled places.
        const ChooserControl& row = ChooserControls[DefaultSelection - 1];
        EXPECT_LE(Brightest(shot, (row.x + 7) * scale - 1, (row.y + 10) * scale - 1, (row.x + 7) * scale + 1,
                            (row.y + 10) * scale + 1),
                  10);
        const ChooserControl& ok = ChooserControls[ChoiceCount];
        int left = shot.width, right = -1, top = shot.height, bottom = -1;
        for (int y = ok.y * scale + 2 * scale; y < (ok.y + ok.height) * scale - 2 * scale; ++y)
            for (int x = ok.x * scale + 2 * scale; x < (ok.x + ok.width) * scale - 2 * scale; ++x)
                if (shot.at(x, y)[0] < 60) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // "Ok, let's go!" in eight-point bold: about 9 x 75 pixels at 96 dpi, twice that at 192.
        EXPECT_GE(bottom - top + 1, 7 * scale);
        EXPECT_LE(bottom - top + 1, 12 * scale);
        EXPECT_GE(right - left + 1, 55 * scale);
        EXPECT_LE(right - left + 1, 100 * scale);
        show->wait(0);
    }
}

// The window's size is in 96-dpi pixels, as the chooser's is: twice as many
// of the display's pixels at 192 dpi, kept 4:3 inside a desktop too small.
TEST_F(ViewerKeys, WindowScalesWithTheDisplayDpi)
{
    const struct {
        int screenWidth, screenHeight, dpi;
        const char* mode;
        int width, height;
    } cases[] = {
        {2560, 1600, 96, "800x600 windowed", 800, 600},
        {2560, 1600, 192, "1600x1200 windowed", 1600, 1200},
        {1920, 1080, 192, "1440x1080 windowed", 1440, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight) + " at " +
                     std::to_string(c.dpi));
        StartServer(c.screenWidth, c.screenHeight, c.dpi);
        auto show = Start({"--windowed"});
        ASSERT_TRUE(WaitForLine(*show, std::string("mode ") + c.mode)) << show->outputSoFar() << show->errorsSoFar();
        const std::string window = PlayingWindow(*show, c.mode);
        ASSERT_FALSE(window.empty());
        const Geometry g = GeometryOf(window);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EscapeEnds(*show, window);
    }
}

// The window resized to 1000 x 500: the picture at the largest 4:3 size inside
// (664 x 498), one pixel for one pixel between black bars. Seeking forwards
// and back (into the block scene, whose spin and trails come from continuous
// play) shows the frame --render-frame gives at the new time.
TEST_F(ViewerKeys, ResizedWindowShowsBarsAroundTheFrameASeekGives)
{
    auto show = StartWithData({"--windowed", "--start", "90"});
    const std::string window = PlayingWindow(*show);
    ASSERT_FALSE(window.empty());

    Xdotool({"windowsize", window, "1000", "500"});
    ASSERT_TRUE(WaitForLine(*show, "resize 664x498 windowed", 60)) << show->outputSoFar();
    SendKey(window, "space");
    long long position = WaitForPosition(*show, "paused");
    ASSERT_GE(position, 0) << show->outputSoFar();
    const struct {
        const char* key;
        double seconds;
    } steps[] = {{"Right", 5.0}, {"Prior", -30.0}};
    int seeks = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        SendKey(window, step.key);
        const long long sought = WaitForPosition(*show, "seek", ++seeks);
        ASSERT_GE(sought, 0) << show->outputSoFar();
        EXPECT_NEAR(static_cast<double>(sought - position), step.seconds * BytesPerSecond, 8.0);
        position = sought;

        const Screenshot shot = SteadyShot(window);
        Keep(std::string("resized-1000x500-") + step.key, shot);
        ASSERT_EQ(shot.width, 1000);
        ASSERT_EQ(shot.height, 500);
        EXPECT_EQ(Brightest(shot, 0, 0, 168, 500), 0) << "left bar";
        EXPECT_EQ(Brightest(shot, 832, 0, 1000, 500), 0) << "right bar";
        EXPECT_EQ(Brightest(shot, 168, 0, 832, 1), 0) << "top row";
        EXPECT_EQ(Brightest(shot, 168, 499, 832, 500), 0) << "bottom row";
        const Picture expected = RenderFrame(static_cast<double>(sought) / BytesPerSecond, 664, 498);
        ASSERT_EQ(expected.width, 664);
        const Difference d = Compare(shot, 168, 1, expected);
        EXPECT_LE(d.largest, 2) << "mean " << d.mean << ", " << d.count << " samples off by more than 2";
    }
    EscapeEnds(*show, window);
}

TEST_F(ViewerKeys, SeekKeysMoveByFiveAndThirtySecondsInsideTheShow)
{
    auto show = Start({"--windowed", "--start", "100"});
    const std::string window = PlayingWindow(*show);
    ASSERT_FALSE(window.empty());
    SendKey(window, "space");
    long long position = WaitForPosition(*show, "paused");
    ASSERT_GT(position, 0);
    auto seconds = [](long long bytes) { return static_cast<double>(bytes) / BytesPerSecond; };
    const struct {
        const char* key;
        const char* report; // nullptr: a key the show does not use
        bool relative;
        double value; // seconds from the position before, or where it lands
    } steps[] = {
        {"Right", "seek", true, 5.0},    {"Left", "seek", true, -5.0},    {"Next", "seek", true, 30.0},
        {"Prior", "seek", true, -30.0},  {"Home", "restart", false, 0.0}, {"Left", "seek", false, 0.0},
        {"Prior", "seek", false, 0.0},   {"End", nullptr, false, 0.0},    {"Next", "seek", false, 30.0},
        {"Next", "seek", false, 60.0},   {"Next", "seek", false, 90.0},   {"Next", "seek", false, 120.0},
        {"Next", "seek", false, 150.0},  {"Next", "seek", false, 180.0},  {"Next", "seek", false, 195.5},
        {"Right", "seek", false, 195.5},
    };
    std::map<std::string, int> counts;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        SendKey(window, step.key);
        if (!step.report) continue;
        const long long now = WaitForPosition(*show, step.report, ++counts[step.report]);
        ASSERT_GE(now, 0) << show->outputSoFar();
        const double expected = step.relative ? seconds(position) + step.value : step.value;
        EXPECT_NEAR(seconds(now), expected, 0.001);
        position = now;
    }
    EXPECT_TRUE(show->running()) << "a seek to the end ends nothing while paused";
    EscapeEnds(*show, window);
}

// Keys pressed while a seek prepares act in the order pressed, on the moment
// the seek lands on; a newer seek replaces an unfinished one. The show says
// "seeking" when a seek starts preparing and "seek" when its picture is shown.
TEST_F(ViewerKeys, KeysDuringASeekActOnTheMomentItLandsOn)
{
    auto seconds = [](long long bytes) { return static_cast<double>(bytes) / BytesPerSecond; };
    enum class Then { F12, Space, SeekBack };
    const struct {
        const char* what;
        Then then;
    } cases[] = {
        {"Page Down then F12 saves the new moment", Then::F12},
        {"Page Down then Space pauses the new moment", Then::Space},
        {"Page Down then, while it prepares, Left: the later seek wins", Then::SeekBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto show = StartIn(folder.path(), {"--windowed", "--start", "120"});
        const std::string window = PlayingWindow(*show);
        ASSERT_FALSE(window.empty());
        long long from = -1;
        if (c.then == Then::SeekBack) {
            // Paused, so that the picture each seek lands on holds still.
            SendKey(window, "space");
            from = WaitForPosition(*show, "paused");
            ASSERT_GT(from, 0) << show->outputSoFar();
        }
        // Into the block scene, whose trails make the seek's preparation long.
        SendKey(window, "Next");
        if (c.then == Then::F12) SendKey(window, "F12");
        if (c.then == Then::Space) SendKey(window, "space");
        if (c.then == Then::SeekBack) {
            ASSERT_FALSE(WaitForNthLine(*show, "seeking", 1, 60).empty()) << show->outputSoFar();
            SendKey(window, "Left");
        }
        // Where the seek lands: the last "seeking" line's target.
        const long long target = WaitForPosition(*show, "seeking", c.then == Then::SeekBack ? 2 : 1);
        ASSERT_GE(target, 0) << show->outputSoFar();
        const long long landed = WaitForPosition(*show, "seek");
        ASSERT_GE(landed, target) << show->outputSoFar();
        EXPECT_LT(seconds(landed - target), 0.1) << show->outputSoFar();
        const Picture expected = RenderFrame(seconds(target), 800, 600);
        ASSERT_EQ(expected.width, 800);
        switch (c.then) {
        case Then::F12: {
            const std::string name = WaitForNthLine(*show, "picture", 1, 60);
            ASSERT_EQ(name.rfind("vexilor-", 0), 0u) << show->outputSoFar();
            EXPECT_NEAR(std::atof(name.c_str() + 8), seconds(target), 0.002) << name;
            Picture saved;
            ASSERT_TRUE(ReadPng(folder.file(name), &saved)) << name;
            ASSERT_EQ(saved.width, 800);
            Screenshot asShot;
            asShot.width = saved.width, asShot.height = saved.height, asShot.rgb = saved.rgb;
            EXPECT_LE(Compare(asShot, 0, 0, expected).largest, 2) << "the saved picture is not the new moment's";
            break;
        }
        case Then::Space: {
            const long long paused = WaitForPosition(*show, "paused");
            EXPECT_GE(paused, target) << show->outputSoFar();
            EXPECT_LT(seconds(paused - target), 0.25) << show->outputSoFar();
            break;
        }
        case Then::SeekBack: {
            EXPECT_NEAR(seconds(target - from), 25.0, 0.001) << show->outputSoFar();
            ASSERT_TRUE(EventLoopAnswers(window)) << "the show does not answer";
            EXPECT_EQ(WaitForNthLine(*show, "seek", 2, 0), "") << "the replaced seek landed too";
            EXPECT_LE(Compare(SteadyShot(window), 0, 0, expected).largest, 2);
            break;
        }
        }
        EscapeEnds(*show, window);
    }
}

// Esc while a seek prepares ends the show at once, with exit code 0: the
// preparation gives way to the keys between its discarded frames. Timed from
// the key to the show's "ended", with room for a loaded machine (a quarter of
// a second on a quiet one); full screen, where every frame costs the most.
TEST_F(ViewerKeys, EscapeDuringASeekEndsTheShowAtOnce)
{
    auto show = StartWithData({"--mode", "7", "--start", "120"});
    const std::string window = PlayingWindow(*show, "1280x1024 fullscreen");
    ASSERT_FALSE(window.empty());
    SendKey(window, "space");
    ASSERT_GT(WaitForPosition(*show, "paused"), 0) << show->outputSoFar();
    SendKey(window, "Next");
    ASSERT_FALSE(WaitForNthLine(*show, "seeking", 1, 60).empty()) << show->outputSoFar();
    const auto pressed = std::chrono::steady_clock::now();
    SendKey(window, "Escape");
    EXPECT_FALSE(WaitForNthLine(*show, "ended", 1, 120).empty()) << show->outputSoFar();
    const double latency = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    std::printf("Esc during a seek: ended %.3f s after the key\n", latency);
    EXPECT_LT(latency, 5.0);
    if (show->outputSoFar().find("seek ") != std::string::npos)
        std::printf("(the seek landed before the show ended)\n");
    const ProcessResult result = show->wait(60);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(ViewerKeys, SpaceHoldsPictureAndMusicAndTabShowsOneLine)
{
    auto show = StartWithData({"--windowed", "--start", "30"});
    const std::string window = PlayingWindow(*show);
    ASSERT_FALSE(window.empty());
    const Geometry g = GeometryOf(window);
    SendKey(window, "space");
    const long long paused = WaitForPosition(*show, "paused");
    ASSERT_GT(paused, 0) << show->outputSoFar();
    const Screenshot first = SteadyShot(window);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Screenshot second = Shoot(window);
    EXPECT_TRUE(first.rgb == second.rgb) << "the picture moved while paused";

    // Tab: a line over the top-left corner only, gone again with the second Tab.
    SendKey(window, "Tab");
    Screenshot withLine = SteadyShot(window);
    for (int tries = 0; tries < 100 && withLine.rgb == first.rgb; ++tries) withLine = SteadyShot(window);
    int changedInside = 0, changedOutside = 0, white = 0;
    const int bandWidth = 400, bandHeight = 2 * 11; // 800x600: two pixels a font pixel, one line
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const bool changed = std::memcmp(withLine.at(x, y), first.at(x, y), 3) != 0;
            if (x < bandWidth && y < bandHeight) {
                changedInside += changed;
                white += withLine.at(x, y)[0] == 255 && withLine.at(x, y)[1] == 255 && withLine.at(x, y)[2] == 255;
            } else {
                changedOutside += changed;
            }
        }
    EXPECT_GT(changedInside, 1000);
    EXPECT_GT(white, 300) << "no text";
    EXPECT_EQ(changedOutside, 0);
    SendKey(window, "Tab");
    Screenshot withoutLine = SteadyShot(window);
    for (int tries = 0; tries < 100 && withoutLine.rgb != first.rgb; ++tries) withoutLine = SteadyShot(window);
    EXPECT_TRUE(withoutLine.rgb == first.rgb);

    // The music goes on from the sample where it stopped, and so does the picture.
    SendKey(window, "space");
    EXPECT_EQ(WaitForPosition(*show, "resumed"), paused);
    Screenshot moving = Shoot(window);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (moving.rgb == first.rgb && std::chrono::steady_clock::now() < end) moving = Shoot(window);
    EXPECT_FALSE(moving.rgb == first.rgb) << "the picture did not go on";
    SendKey(window, "space");
    EXPECT_GT(WaitForPosition(*show, "paused", 2), paused);
    EscapeEnds(*show, window);
}

// Switching while the show plays, then while it is paused. After a switch the
// show reports the new size ("resize") and, once it has presented its first
// picture at that size, "shown"; when its event loop answers after that, the X
// server has taken in everything the show sent before, so one shot sees that
// picture (paused) or a later one (playing). The show is never waited on to
// stand still while it plays: its pictures change all the time, or stay the
// same only while a frame is late.
TEST_F(ViewerKeys, F11AndAltEnterSwitchBetweenWindowAndFullScreen)
{
    auto show = StartWithData({"--windowed", "--start", "60"});
    const std::string window = PlayingWindow(*show);
    ASSERT_FALSE(window.empty());
    const Geometry fullScreen{0, 0, ScreenWidth, ScreenHeight};
    // Leaving full screen puts the window back where the viewer had it.
    const Geometry placed{37, 41, 800, 600};
    Xdotool({"windowmove", "--sync", window, "37", "41"});
    ASSERT_TRUE(EventLoopAnswers(window)) << "the show does not answer";
    const struct {
        bool paused; // switched while paused (Space pauses before the first such step)
        std::vector<const char*> keys;
        const char* size;
        Geometry geometry;
        int bars; // black rows above and below the picture: 1280x960 on 1280x1024
    } steps[] = {
        {false, {"F11"}, "1280x960 fullscreen", fullScreen, 32},
        {false, {"Alt_L", "Return"}, "800x600 windowed", placed, 0},
        {true, {"Alt_L", "KP_Enter"}, "1280x960 fullscreen", fullScreen, 32},
        {true, {"F11"}, "800x600 windowed", placed, 0},
    };
    long long pausedAt = -1;
    int switches = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.size) + (step.paused ? ", paused" : ", playing"));
        if (step.paused && pausedAt < 0) {
            SendKey(window, "space");
            pausedAt = WaitForPosition(*show, "paused");
            ASSERT_GT(pausedAt, static_cast<long long>(60 * BytesPerSecond)) << show->outputSoFar();
        }
        SendKeys(window, step.keys);
        ++switches;
        ASSERT_EQ(WaitForNthLine(*show, "resize", switches), step.size) << show->outputSoFar();
        ASSERT_EQ(WaitForNthLine(*show, "shown", switches), step.size) << show->outputSoFar();
        ASSERT_TRUE(EventLoopAnswers(window)) << "the show does not answer";
        const Geometry g = GeometryOf(window);
        EXPECT_EQ(g.x, step.geometry.x);
        EXPECT_EQ(g.y, step.geometry.y);
        EXPECT_EQ(g.width, step.geometry.width);
        EXPECT_EQ(g.height, step.geometry.height);
        const Screenshot shot = Shoot(window);
        Keep("switch-" + std::to_string(switches), shot);
        ASSERT_EQ(shot.width, step.geometry.width);
        ASSERT_EQ(shot.height, step.geometry.height);
        if (step.bars > 0) {
            EXPECT_EQ(Brightest(shot, 0, 0, shot.width, step.bars), 0) << "top bar";
            EXPECT_EQ(Brightest(shot, 0, shot.height - step.bars, shot.width, shot.height), 0) << "bottom bar";
        }
        EXPECT_GT(Brightest(shot, 0, step.bars, shot.width, shot.height - step.bars), 40) << "no picture";
    }
    // One show all along: loaded once, playing once, the music never restarted
    // and going on from the sample where it was paused.
    const std::string out = show->outputSoFar();
    EXPECT_EQ(out.find("playing"), out.rfind("playing"));
    EXPECT_EQ(out.find("restart"), std::string::npos);
    SendKey(window, "space");
    EXPECT_EQ(WaitForPosition(*show, "resumed"), pausedAt);
    EscapeEnds(*show, window);
}

TEST_F(ViewerKeys, F12WritesTheFrameAsAPngOrSaysWhyNot)
{
    TempFolder folder;
    auto show = StartIn(folder.path(), {"--windowed", "--start", "40"});
    std::string window = PlayingWindow(*show);
    ASSERT_FALSE(window.empty());
    SendKey(window, "space");
    ASSERT_GT(WaitForPosition(*show, "paused"), 0);
    const Screenshot shot = SteadyShot(window);
    SendKey(window, "F12");
    const std::string name = WaitForNthLine(*show, "picture", 1, 60);
    ASSERT_EQ(name.rfind("vexilor-", 0), 0u) << show->outputSoFar();
    Picture picture;
    ReadPng(folder.file(name), &picture);
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    const Difference d = Compare(shot, 0, 0, picture);
    EXPECT_EQ(d.largest, 0) << d.count;
    // A second press at the same moment keeps the first picture.
    SendKey(window, "F12");
    const std::string second = WaitForNthLine(*show, "picture", 2, 60);
    EXPECT_NE(second, name);
    EXPECT_TRUE(std::filesystem::exists(folder.file(second)));
    EscapeEnds(*show, window);

    // /proc takes no files: one line on stderr, and the show goes on.
    show = StartIn("/proc", {"--windowed", "--start", "40"});
    window = PlayingWindow(*show);
    ASSERT_FALSE(window.empty());
    SendKey(window, "F12");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (show->errorsSoFar().find("cannot write vexilor-") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string errors = show->errorsSoFar();
    const size_t at = errors.find("vexilor: cannot write vexilor-");
    ASSERT_NE(at, std::string::npos) << errors;
    EXPECT_NE(errors.find("; the show goes on\n", at), std::string::npos) << errors;
    EXPECT_TRUE(show->running());
    EscapeEnds(*show, window);
}

TEST_F(ViewerKeys, LoopStartsAgainFromTheBeginning)
{
    // Near the end it plays out and starts again; at or past the end it
    // starts from the beginning at once.
    for (const char* start : {"194", "195.6", "1000"}) {
        SCOPED_TRACE(start);
        auto show = Start({"--windowed", "--start", start, "--loop"});
        const std::string window = PlayingWindow(*show);
        ASSERT_FALSE(window.empty());
        if (std::string(start) == "194") {
            EXPECT_EQ(WaitForPosition(*show, "restart"), 0) << show->outputSoFar();
        }
        EXPECT_EQ(show->outputSoFar().find("ended"), std::string::npos);
        // Playing on from the beginning.
        SendKey(window, "space");
        const long long paused = WaitForPosition(*show, "paused");
        EXPECT_GE(paused, 0);
        EXPECT_LT(paused, static_cast<long long>(30 * BytesPerSecond));
        EscapeEnds(*show, window);
    }
}

// Esc ends the show within moments of the key wherever it is: while it loads
// (taken in between two steps of the texture synthesis or two pictures, so
// the show never starts playing), paused, and full screen, playing or paused.
// Timed by this test's clock from the key to the process's exit, without the
// leak scan a sanitized build makes at exit (a second of its own; every other
// live test keeps it). The limit leaves room for a loaded machine, yet catches
// a show that finishes loading before it looks at its keys (seconds).
TEST_F(ViewerKeys, EscEndsTheShowAtOnceLoadingPausedOrFullScreen)
{
    constexpr double LimitSeconds = 3.5;
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::map<std::string, std::string> noLeakScan{
        {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0"}};
    enum class State { Loading, Playing, Paused };
    const struct {
        const char* what;
        std::vector<std::string> args;
        State state;
        const char* size;
    } cases[] = {
        {"loading", {"--windowed"}, State::Loading, "800x600 windowed"},
        {"paused", {"--windowed", "--start", "30"}, State::Paused, "800x600 windowed"},
        {"full screen", {"--mode", "6", "--start", "30"}, State::Playing, "1280x960 fullscreen"},
        {"full screen, paused", {"--mode", "6", "--start", "30"}, State::Paused, "1280x960 fullscreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto show = StartWithData(c.args, noLeakScan);
        std::string window;
        std::chrono::steady_clock::time_point pressed;
        if (c.state == State::Loading) {
            // Held still as soon as its window is made, the show takes the key
            // in while it loads, wherever the machine's speed would have it.
            ASSERT_TRUE(WaitForLine(*show, std::string("mode ") + c.size)) << show->errorsSoFar();
            ASSERT_EQ(kill(show->pid(), SIGSTOP), 0);
            window = WaitForWindow("vexilor by korvath");
            SendKey(window, "Escape");
            pressed = std::chrono::steady_clock::now();
            ASSERT_EQ(kill(show->pid(), SIGCONT), 0);
        } else {
            window = PlayingWindow(*show, c.size);
            ASSERT_FALSE(window.empty());
            if (c.state == State::Paused) {
                SendKey(window, "space");
                ASSERT_GT(WaitForPosition(*show, "paused"), 0) << show->outputSoFar();
            }
            ASSERT_TRUE(EventLoopAnswers(window)) << "the show does not answer";
            pressed = std::chrono::steady_clock::now();
            SendKey(window, "Escape");
        }
        const ProcessResult result = show->wait(120);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        std::printf("Esc %s: %.3f s from the key to the exit\n", c.what, seconds);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find(std::string("ended ") + c.size + "\n"), std::string::npos) << result.out;
        if (c.state == State::Loading) {
            EXPECT_EQ(result.out.find("playing"), std::string::npos) << "loading went on";
        }
        EXPECT_LT(seconds, LimitSeconds);
    }
}

// After a pause, and after a seek while paused, a thin bar along the
// picture's bottom: a track lit up to the share of the show played, the pause
// mark and the time, for about two seconds. It is drawn over the window only:
// F12 while it shows saves the frame without it.
TEST_F(ViewerKeys, APauseOrASeekShowsThePositionForAMomentButNotInF12sPicture)
{
    TempFolder folder;
    auto show = StartIn(folder.path(), {"--windowed", "--start", "40"});
    const std::string window = PlayingWindow(*show);
    ASSERT_FALSE(window.empty());
    // 800x600: two window pixels a bar pixel; the band is 13 of them high.
    constexpr int Band = 26;
    auto bandDiffers = [](const Screenshot& a, const Screenshot& b, int fromRow, int toRow) {
        int differ = 0;
        for (int y = fromRow; y < toRow; ++y)
            for (int x = 0; x < a.width; ++x) differ += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
        return differ;
    };
    const struct {
        const char* key;
        const char* report;
        double seconds; // where the bar's track is lit to
    } steps[] = {{"space", "paused", 40.0}, {"Right", "seek", 45.0}};
    Screenshot before;
    int pictures = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        SendKey(window, step.key);
        const long long position = WaitForPosition(*show, step.report);
        ASSERT_GT(position, 0) << show->outputSoFar();
        ASSERT_TRUE(EventLoopAnswers(window)) << "the show does not answer";
        const Screenshot withBar = Shoot(window);
        SendKey(window, "F12");
        const std::string name = WaitForNthLine(*show, "picture", ++pictures, 60);
        ASSERT_FALSE(name.empty()) << show->outputSoFar() << show->errorsSoFar();
        const Screenshot steady = SteadyShot(window);
        Keep(std::string("position-bar-") + step.report, withBar);
        ASSERT_EQ(withBar.width, 800);
        ASSERT_EQ(steady.width, 800);

        // The bar was on the window, over the bottom band only, and went.
        EXPECT_GT(bandDiffers(withBar, steady, 600 - Band, 600), 800 * 4) << "no bar";
        EXPECT_EQ(bandDiffers(withBar, steady, 0, 600 - Band), 0) << "more than the band changed";
        // Its track: orange up to the share played, grey after.
        const int lit = static_cast<int>(std::lround(step.seconds / 195.5 * 800));
        const uint8_t* played = withBar.at(lit / 2, 600 - Band);
        const uint8_t* toCome = withBar.at((lit + 800) / 2, 600 - Band);
        EXPECT_EQ(played[0], 255);
        EXPECT_EQ(played[1], 102);
        EXPECT_EQ(toCome[0], 77);
        EXPECT_EQ(toCome[2], 77);
        // The pause mark: two white bars at its left.
        EXPECT_EQ(withBar.at(5, 600 - Band + 10)[0], 255);
        EXPECT_EQ(withBar.at(13, 600 - Band + 10)[0], 255);
        EXPECT_EQ(withBar.at(9, 600 - Band + 10)[0], 0);
        // A seek shows the bar again, with the new time.
        if (!before.rgb.empty()) {
            EXPECT_GT(bandDiffers(before, withBar, 600 - Band, 600), 0);
        }
        before = withBar;

        // F12's picture is the frame without the bar.
        Picture picture;
        ReadPng(folder.file(name), &picture);
        ASSERT_EQ(picture.width, 800);
        const Difference d = Compare(steady, 0, 0, picture);
        EXPECT_EQ(d.largest, 0) << d.count;
    }
    EscapeEnds(*show, window);
}
