// The Windows build under Wine, held to the Linux build: the same textures
// byte for byte, the same frames within 2 levels, the show's own end, a bad
// flag and a missing data folder; the chooser as on Linux, keeping its
// choice in %APPDATA%. scripts/test-windows.sh runs this with the
// unpacked zip in VEXILOR_WINDOWS_EXE, Wine in VEXILOR_WINE, and a Wine prefix
// and an X server (Xvfb) of its own in WINEPREFIX and DISPLAY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "shell/choice_table.h"
#include "support/live_window.h"
#include "support/picture_file.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// Generous: Wine starts slowly, and the machine may be shared. A check that
// runs out of time fails with what the program had printed.
constexpr double WineLimit = 600.0;

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Wine maps the Unix root to drive Z:.
std::string WindowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + fs::absolute(unixPath).string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string Describe(const ProcessResult& result)
{
    return "exit code " + std::to_string(result.exitCode) + (result.timedOut ? " (timed out)" : "") + "\nstdout:\n" +
           result.out + "\nstderr:\n" + result.err;
}

// On the stage's own X server (DISPLAY, no window manager), with the live
// window tests' helpers for finding, clicking and shooting windows.
class WineChecks : public LiveWindow {
protected:
    void SetUp() override
    {
        display = Setting("DISPLAY");
        ASSERT_FALSE(display.empty()) << "an X server of its own, in DISPLAY";
        XSetErrorHandler(IgnoreXErrors);
        exe_ = Setting("VEXILOR_WINDOWS_EXE");
        wine_ = Setting("VEXILOR_WINE");
        ASSERT_FALSE(exe_.empty() || wine_.empty()) << "set VEXILOR_WINDOWS_EXE and VEXILOR_WINE";
        ASSERT_TRUE(fs::is_regular_file(exe_)) << exe_;
        ASSERT_FALSE(Setting("WINEPREFIX").empty()) << "a Wine prefix of its own, in WINEPREFIX";
    }

    // vexilor.exe under Wine: messages on stderr only (no box waits for a
    // click), and the live show's steps reported on stdout.
    const std::map<std::string, std::string> windowsEnvironment_{
        {"VEXILOR_NO_MESSAGE_BOXES", "1"}, {"VEXILOR_REPORT_MODE", "1"}, {"VEXILOR_DATA", ""}, {"WINEDEBUG", "-all"}};

    ProcessResult RunWindows(std::vector<std::string> arguments, const std::string& exe = "")
    {
        arguments.insert(arguments.begin(), {wine_, exe.empty() ? exe_ : exe});
        return RunProcess(arguments, windowsEnvironment_, output_.path(), WineLimit);
    }

    // The same in the background, for a test that drives its windows.
    std::unique_ptr<ChildProcess> StartWindows(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {wine_, exe_});
        return std::make_unique<ChildProcess>(arguments, windowsEnvironment_, runFolder.path());
    }

    // The chooser under Wine, mapped and answering. Windows keeps the frame
    // inside the outer size (with no window manager here, nobody draws it),
    // so its client area is smaller than Linux's: it must lie inside the
    // centred outer rectangle and hold every control whole.
    ChooserOnScreen WindowsChooser(ChildProcess& show)
    {
        ChooserOnScreen g;
        g.id = WaitForWindow("Select your resolution", WineLimit);
        EXPECT_FALSE(g.id.empty()) << "running: " << show.running() << "\n" << show.errorsSoFar();
        EXPECT_TRUE(EventLoopAnswers(g.id, 3, WineLimit)) << "the chooser does not answer";
        static_cast<Geometry&>(g) = GeometryOf(g.id);
        const int left = (ScreenWidth - ChooserOuterWidth) / 2;
        const int top = (ScreenHeight - ChooserOuterHeight) / 2;
        EXPECT_GE(g.x, left);
        EXPECT_GE(g.y, top);
        EXPECT_LE(g.x + g.width, left + ChooserOuterWidth);
        EXPECT_LE(g.y + g.height, top + ChooserOuterHeight);
        for (const ChooserControl& control : ChooserControls) {
            EXPECT_LE(control.x + control.width, g.width) << control.label;
            EXPECT_LE(control.y + control.height, g.height) << control.label;
        }
        return g;
    }

    ProcessResult RunLinux(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), VEXILOR_BINARY);
        // The reference run is not under test: its sanitizer's leak report is not wanted.
        return RunProcess(arguments,
                          {{"VEXILOR_NO_MESSAGE_BOXES", "1"},
                           {"VEXILOR_DATA", VEXILOR_TEST_DATA_DIR},
                           {"ASAN_OPTIONS", "detect_leaks=0"}},
                          linuxOutput_.path(), WineLimit);
    }

    std::string exe_;
    std::string wine_;
    TempFolder output_;
    TempFolder linuxOutput_;
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Windows program's text output ends its lines with "\r\n".
std::string WithoutCarriageReturns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// %APPDATA% of the prefix's user: drive_c/users/<user>/AppData/Roaming.
fs::path RoamingFolder()
{
    std::error_code error;
    for (const auto& user : fs::directory_iterator(fs::path(Setting("WINEPREFIX")) / "drive_c" / "users", error)) {
        const fs::path roaming = user.path() / "AppData" / "Roaming";
        if (user.path().filename() != "Public" && fs::is_directory(roaming)) return roaming;
    }
    return {};
}

TEST_F(WineChecks, DumpedTexturesAreByteIdenticalToLinux)
{
    TempFolder windowsDump, linuxDump;
    const ProcessResult windows = RunWindows({"--dump-textures", WindowsPath(windowsDump.path())});
    ASSERT_EQ(windows.exitCode, 0) << Describe(windows);
    const ProcessResult linux = RunLinux({"--dump-textures", linuxDump.path()});
    ASSERT_EQ(linux.exitCode, 0) << Describe(linux);

    int compared = 0;
    for (const auto& entry : fs::directory_iterator(linuxDump.path())) {
        if (entry.path().extension() != ".tga") continue;
        const fs::path other = fs::path(windowsDump.path()) / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << "Windows wrote no " << other.filename();
        EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(other)) << entry.path().filename() << " differs";
        ++compared;
    }
    EXPECT_EQ(compared, 9);
}

// One time in each kind of scene: tunnels, the block scene through its
// feedback blur, the two flights with their twist, picture overlays, the end.
// At the show's own 640x480: a vertex that moves by the last bit of a sine
// (where C libraries differ) shows as a line of pixels across an edge, as at
// 93, 106.5 and 112.5 s, and a smaller frame hides most of those.
TEST_F(WineChecks, RenderedFramesAreWithinTwoLevelsOfLinux)
{
    const double times[] = {12.5, 45.0, 93.0, 96.0, 106.5, 112.5, 120.0, 150.0, 160.0, 190.0};
    for (const double t : times) {
        SCOPED_TRACE("frame at " + std::to_string(t) + " s");
        const std::string time = std::to_string(t);
        TempFolder frames;
        const std::string windowsPng = frames.file("windows.png");
        const std::string linuxPng = frames.file("linux.png");
        const ProcessResult windows =
            RunWindows({"--render-frame", time, "--out", WindowsPath(windowsPng), "--size", "640x480"});
        ASSERT_EQ(windows.exitCode, 0) << Describe(windows);
        const ProcessResult linux = RunLinux({"--render-frame", time, "--out", linuxPng, "--size", "640x480"});
        ASSERT_EQ(linux.exitCode, 0) << Describe(linux);

        Picture a, b;
        ASSERT_TRUE(ReadPng(windowsPng, &a)) << "Windows wrote no readable PNG";
        ASSERT_TRUE(ReadPng(linuxPng, &b));
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int worst = 0;
        size_t off = 0;
        for (size_t i = 0; i < a.rgb.size(); ++i) {
            const int difference = std::abs(int(a.rgb[i]) - int(b.rgb[i]));
            worst = std::max(worst, difference);
            if (difference > 2) ++off;
        }
        EXPECT_LE(worst, 2) << off << " of " << a.rgb.size() << " channel values differ by more than 2";
    }
}

// Exit code 0 alone does not say the show played: without a usable pixel
// format the live driver says so and ends with 0 too. Its own report lines
// say that a window was made, the show played in it and ended by itself.
TEST_F(WineChecks, WindowedShowFromTheLastSecondsPlaysInAWindowAndEndsByItselfWithZero)
{
    const ProcessResult result = RunWindows({"--windowed", "--start", "193"});
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    const std::string out = WithoutCarriageReturns(result.out);
    size_t at = 0;
    for (const char* line : {"mode 800x600 windowed\n", "playing 800x600 windowed\n", "ended 800x600 windowed\n"}) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << "no \"" << line << "\" in order\n" << Describe(result);
    }
    std::string errors = result.err;
    std::transform(errors.begin(), errors.end(), errors.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* failure : {"pixel format", "cannot open a window", "no display"})
        EXPECT_EQ(errors.find(failure), std::string::npos) << Describe(result);
}

// The chooser keeps the row chosen in %APPDATA%\vexilor, making the folder
// the first time, opens on that row the next time, and replaces the file.
TEST_F(WineChecks, ChosenRowIsKeptInAppData)
{
    const fs::path roaming = RoamingFolder();
    ASSERT_FALSE(roaming.empty()) << "no AppData\\Roaming in the prefix";
    const fs::path file = roaming / "vexilor" / "last-choice";
    fs::remove_all(roaming / "vexilor");
    auto choose = [&](bool clickWindowed) {
        auto show = StartWindows({"--start", "193"});
        const ChooserOnScreen chooser = WindowsChooser(*show);
        if (clickWindowed) ClickChooserControl(chooser, FirstChoiceId + WindowedSelection - 1);
        ClickChooserControl(chooser, OkButtonId);
        const ProcessResult result = show->wait(WineLimit);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_NE(WithoutCarriageReturns(result.out).find("mode 800x600 windowed\n"), std::string::npos)
            << Describe(result);
    };
    choose(true);
    EXPECT_EQ(ReadBytes(file), "selection 8\n");
    // The same row, but not in the bytes the show writes: Ok alone must find
    // it checked and write the file anew.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "selection 8\r\n";
    choose(false);
    EXPECT_EQ(ReadBytes(file), "selection 8\n");
}

// The same layout and the same face as on Linux, pixel for pixel: GDI's font
// for Tahoma is Tahoma on Windows and the host's stand-in under Wine.
TEST_F(WineChecks, ChooserLooksAsOnLinux)
{
    fs::remove_all(RoamingFolder() / "vexilor"); // nothing remembered
    Screenshot shots[2];
    for (const bool windows : {true, false}) {
        SCOPED_TRACE(windows ? "Windows" : "Linux");
        auto show = windows ? StartWindows({}) : Start({}, {{"ASAN_OPTIONS", "detect_leaks=0"}});
        const ChooserOnScreen chooser = windows ? WindowsChooser(*show) : Chooser(*show);
        Screenshot& shot = shots[windows ? 0 : 1];
        shot = Shoot(chooser.id);
        Keep(windows ? "chooser-wine" : "chooser-linux", shot);
        ClickChooserControl(chooser, CancelButtonId);
        const ProcessResult result = show->wait(WineLimit);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_EQ(result.out, "") << "a main window was made";
    }
    // The client area Windows has, from its top left corner: the controls sit
    // at the same client coordinates on both.
    const Screenshot& windows = shots[0];
    const Screenshot& linux = shots[1];
    ASSERT_FALSE(windows.rgb.empty());
    ASSERT_LE(windows.width, linux.width);
    ASSERT_LE(windows.height, linux.height);
    // The round marks come from the sine and cosine of two C libraries: a
    // pixel on their edge may differ. A shifted layout or another face
    // differs in thousands.
    constexpr int EdgePixels = 20;
    int differing = 0;
    for (int y = 0; y < windows.height; ++y)
        for (int x = 0; x < windows.width; ++x)
            differing += !std::equal(windows.at(x, y), windows.at(x, y) + 3, linux.at(x, y));
    EXPECT_LE(differing, EdgePixels) << "pixels differ (VEXILOR_TEST_OUTPUT keeps both pictures)";
}

TEST_F(WineChecks, BadFlagExitsWithTwoAndOneLine)
{
    const ProcessResult result = RunWindows({"--no-such-flag"});
    EXPECT_EQ(result.exitCode, 2) << Describe(result);
    EXPECT_NE(result.err.find("--no-such-flag"), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

TEST_F(WineChecks, MissingDataFolderIsReportedWithWhereItLooked)
{
    // The executable alone, without the data/ that sits beside it in the zip.
    TempFolder lonely;
    const fs::path exe = fs::path(lonely.path()) / "vexilor.exe";
    fs::copy_file(exe_, exe);
    const ProcessResult result =
        RunWindows({"--render-frame", "10", "--out", WindowsPath(lonely.file("frame.png"))}, exe.string());
    EXPECT_NE(result.err.find("no data folder found"), std::string::npos) << Describe(result);
    EXPECT_NE(result.err.find(WindowsPath(lonely.path())), std::string::npos) << result.err;
}
}
