#include <algorithm>

#include "support/live_window.h"
#include "support/song_fixture.h"

// Each way out of the chooser by the mouse: its clicks (the last radio
// counts), the mode the show then plays full screen, or no main window at all.
TEST_F(LiveWindow, ChooserClicksGiveTheirMode)
{
    constexpr int CloseBox = -1;
    const struct {
        std::vector<int> controls; // ids of the controls clicked, in order
        const char* mode;          // "" when the show ends with no main window
    } cases[] = {
        {{105, 103, OkButtonId}, "960x720 fullscreen"}, // "1152x864", then "960x720"
        {{OkButtonId}, "1024x768 fullscreen"},          // the row marked "(default)"
        {{CancelButtonId}, ""},
        {{CloseBox}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("to mode \"") + c.mode + "\" after " + std::to_string(c.controls.size()) +
                     " clicks ending on " + std::to_string(c.controls.back()));
        TempFolder settings; // the chooser remembers: nothing from the case before
        auto show = Start({}, {{"XDG_CONFIG_HOME", settings.path()}});
        const ChooserOnScreen chooser = Chooser(*show);
        for (int id : c.controls) {
            if (id == CloseBox)
                CloseWindow(chooser.id);
            else
                ClickChooserControl(chooser, id);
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

    // 640 x 400: the show draws at the largest 4:3 size inside.
    Xdotool({"windowsize", window, "640", "400"});
    EXPECT_TRUE(WaitForLine(*show, "resize 532x399 windowed", 60)) << show->outputSoFar();
    EscapeEndsTheShow(*show, window, "532x399 windowed");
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
        std::map<std::string, std::string> env = {{"DISPLAY", ""},
                                                  {"WAYLAND_DISPLAY", ""},
                                                  {"SDL_VIDEODRIVER", ""},
                                                  {"SDL_AUDIODRIVER", "dummy"},
                                                  {"VEXILOR_REPORT_MODE", "1"},
                                                  {"VEXILOR_NO_MESSAGE_BOXES", "1"},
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

// Runs that end by themselves with exit code 0 and play nothing: a start
// past the show's end, with a song that loops, is over at once as if the song
// had played out instead of wrapping round into it; without a usable OpenGL
// the show gives its own pixel-format error.
TEST_F(LiveWindow, RunsThatEndByThemselvesWithoutPlaying)
{
    ASSERT_TRUE(WriteTestMp3(data.file("song.mp3"), 44100, 2, 2 * 44100, ToneFrom(0, 0.5, 44100)));
    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string out, err; // fragments each stream must hold ("" for none)
    } cases[] = {
        {{"--windowed", "--start", "196"}, {}, "ended 800x600 windowed\n", ""},
        {{"--windowed", "--start", "200"}, {}, "ended 800x600 windowed\n", ""},
        {{"--windowed", "--start", "1e308"}, {}, "ended 800x600 windowed\n", ""},
        {{"--windowed"},
         {{"SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1"}},
         "",
         "Error!: Failed to find acceptable pixel format."},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined + (c.env.empty() ? "" : "with " + c.env.begin()->first));
        auto show = Start(c.args, c.env);
        const ProcessResult result = show->wait(120);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("playing"), std::string::npos) << result.out;
    }
}

// --bench-live plays its range in the real window without a chooser and ends
// by itself at --end: segment 7 (up to 119.043 s) and segment 8 (up to
// 120.961 s) get their lines, segments outside the range none, and the
// show's line counts the frames. The first frame may take a second or more
// (shaders compiled on first use, a loaded machine): segment 8 is nearly two
// seconds long and the range goes on past it.
TEST_F(LiveWindow, BenchLivePlaysItsRangeAndPrintsEachSegmentsFigures)
{
    auto show = Start({"--bench-live", "--mode", "8", "--start", "118.9", "--end", "122"});
    const ProcessResult result = show->wait(300);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    EXPECT_NE(out.find("playing 800x600 windowed\n"), std::string::npos) << out;
    EXPECT_NE(out.find("live-mode 800x600 windowed\n"), std::string::npos) << out;
    EXPECT_NE(out.find("live-loading 800x600 "), std::string::npos) << out;
    EXPECT_NE(out.find("live-segment 7 800x600 "), std::string::npos) << out;
    EXPECT_NE(out.find("live-segment 8 800x600 "), std::string::npos) << out;
    EXPECT_EQ(out.find("live-segment 6 "), std::string::npos) << out;
    EXPECT_EQ(out.find("live-segment 10 "), std::string::npos) << out;
    const size_t at = out.find("live-where show 800x600 late ");
    ASSERT_NE(at, std::string::npos) << out;
    const size_t frames = out.find(" frames)", at);
    ASSERT_NE(frames, std::string::npos) << out;
    EXPECT_GE(std::stoi(out.substr(out.rfind('(', frames) + 1)), 2) << out;
    // The range was played, not skipped: its end is where the show stopped.
    EXPECT_NE(out.find("ended 800x600 windowed\n"), std::string::npos) << out;
}
