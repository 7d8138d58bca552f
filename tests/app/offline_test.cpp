#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "platform/gl.h"
#include "sequencer/timeline.h"
#include "shell/show_state.h"
#include "support/picture_file.h"
#include "support/process.h"
#include "support/song_fixture.h"
#include "support/temp_folder.h"

namespace {
// Width and height of a PNG that reads whole.
bool PngSize(const std::string& path, int* width, int* height)
{
    Picture picture;
    if (!ReadPng(path, &picture)) return false;
    *width = picture.width;
    *height = picture.height;
    return true;
}
}

TEST(OfflineShow, RenderFrameWritesAPngWithoutADisplay)
{
    TempFolder folder;
    const std::string png = folder.file("f.png");
    const ProcessResult result = RunProcess({VEXILOR_BINARY, "--render-frame", "10", "--size", "640x480", "--out", png},
                                            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, folder.path(), 120);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

// What the command line answers and the exit code it ends with: a refused
// value gives one line and 2, a failed product 1, help and version 0.
TEST(OfflineShow, ExitCodesOfTheCommandLine)
{
    TempFolder folder;
    enum class Stream { Out, Err };
    const struct {
        std::vector<std::string> args;
        int exitCode;
        Stream stream;     // where the text below must appear
        std::string text;  // a fragment of what is said
        bool textStartsIt; // the text opens the stream
        int lines;         // -1: any number of lines in that stream
    } cases[] = {
        // clang-format off
        {{"--mode", "10"}, 2, Stream::Err, "--mode", false, 1},
        {{"--render-frame", "1", "--size", "64x48", "--out", "/no/such/folder/f.png"}, 1, Stream::Err,
         "/no/such/folder/f.png", false, -1},
        {{"--help"}, 0, Stream::Out, "--render-frame", false, -1},
        {{"--version"}, 0, Stream::Out, "vexilor ", true, -1},
        // clang-format on
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {VEXILOR_BINARY};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0]);
        const ProcessResult result = RunProcess(args, {{"DISPLAY", ""}}, folder.path(), 60);
        const std::string& said = c.stream == Stream::Out ? result.out : result.err;
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.textStartsIt) {
            EXPECT_EQ(said.rfind(c.text, 0), 0u) << said;
        } else {
            EXPECT_NE(said.find(c.text), std::string::npos) << said;
        }
        if (c.lines >= 0) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.lines) << said;
        }
    }
}

// The lines scripts read: one per segment in order, the whole show, the
// present (drawn, then the blit) against a plain clear, every figure a number.
TEST(OfflineShow, BenchShowPrintsOneLinePerSegmentThenTheShowAndThePresent)
{
    TempFolder folder;
    const ProcessResult result =
        RunProcess({VEXILOR_BINARY, "--bench-show", "--size", "64x48", "--every", "15", "--window", "96x96"},
                   {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, folder.path(), 300);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> expected;
    for (int s = 1; s <= 13; ++s) expected.push_back("segment " + std::to_string(s) + " 64x48");
    expected.push_back("show 64x48");
    expected.push_back("present 64x48 96x96");
    expected.push_back("present-blit 64x48 96x96");
    expected.push_back("plain-present 96x96");
    std::istringstream out(result.out);
    size_t next = 0;
    for (std::string line; std::getline(out, line) && next < expected.size();) {
        if (line.rfind(expected[next] + " ", 0) != 0) continue;
        std::istringstream figures(line.substr(expected[next].size()));
        double median = -1, p95 = -1;
        EXPECT_TRUE(figures >> median >> p95) << line;
        EXPECT_GE(median, 0.0) << line;
        EXPECT_GE(p95, median) << line;
        ++next;
    }
    ASSERT_EQ(next, expected.size()) << "missing \"" << (next < expected.size() ? expected[next] : "") << "\" in\n"
                                     << result.out;
}

// --bench-seek: one "seek T MS" line per target, the targets in every one of
// the thirteen segments, then the summary; every figure a number.
TEST(OfflineShow, BenchSeekPrintsOneLinePerTargetAcrossEverySegment)
{
    TempFolder folder;
    const ProcessResult result = RunProcess({VEXILOR_BINARY, "--bench-seek", "--size", "64x48"},
                                            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, folder.path(), 600);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream out(result.out);
    std::set<int> segments;
    int seeks = 0;
    bool summary = false;
    for (std::string line; std::getline(out, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "seek") {
            double t = -1, ms = -1;
            EXPECT_TRUE(words >> t >> ms) << line;
            EXPECT_GT(ms, 0.0) << line;
            EXPECT_FALSE(summary) << "a seek after the summary: " << line;
            segments.insert(SegmentIndexAt(static_cast<float>(t)));
            ++seeks;
        } else if (word == "seeks") {
            std::string size;
            double median = -1, most = -1;
            EXPECT_TRUE(words >> size >> median >> most) << line;
            EXPECT_EQ(size, "64x48");
            EXPECT_GT(median, 0.0);
            EXPECT_GE(most, median);
            summary = true;
        }
    }
    EXPECT_GE(seeks, 12) << result.out;
    EXPECT_EQ(segments.size(), 13u) << result.out;
    EXPECT_TRUE(summary) << result.out;
}

// --bench-frames prints one line per scene with a median in milliseconds.
TEST(OfflineShow, BenchFramesPrintsOneLinePerScene)
{
    TempFolder folder;
    const ProcessResult result = RunProcess({VEXILOR_BINARY, "--bench-frames", "--size", "64x48"},
                                            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, folder.path(), 300);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> scenes = {"block-scene", "box-tunnel", "winding-tunnel", "mast-flight",
                                             "pillar-flight"};
    std::istringstream out(result.out);
    std::vector<std::string> named;
    for (std::string line; std::getline(out, line);) {
        std::istringstream words(line);
        std::string scene, size;
        double median = -1;
        EXPECT_TRUE(words >> scene >> size >> median) << line;
        EXPECT_EQ(size, "64x48") << line;
        EXPECT_GT(median, 0.0) << line;
        named.push_back(scene);
    }
    EXPECT_EQ(named, scenes) << result.out;
}

// Every way of drawing the flights that VEXILOR_FLIGHTS picks gives the same
// frame in the middle of a flight, within rounding; an unknown value is said
// in one line and the show draws as by default.
TEST(OfflineShow, EachFlightsValueDrawsTheSameFrame)
{
    TempFolder folder;
    const struct {
        const char* value;
        const char* said; // a fragment of the one line on stderr; "" nothing said
    } cases[] = {
        {"plain", ""},
        {"batched", ""},
        {"fastest", ""},
        {"warp", "VEXILOR_FLIGHTS is \"warp\"; expected plain, batched or fastest"},
    };
    const int width = 160, height = 120;
    std::vector<unsigned char> first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string png = folder.file(std::string(c.value) + ".png");
        const ProcessResult result =
            RunProcess({VEXILOR_BINARY, "--render-frame", "104", "--size", "160x120", "--out", png},
                       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"VEXILOR_FLIGHTS", c.value}}, folder.path(), 120);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        if (*c.said) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        } else {
            EXPECT_EQ(result.err, "");
        }
        Picture read;
        ASSERT_TRUE(ReadPng(png, &read)) << png;
        const int w = read.width, h = read.height;
        const std::vector<unsigned char>& picture = read.rgb;
        ASSERT_EQ(w * h, width * height);
        if (first.empty()) {
            // A picture of one colour would make any two ways agree.
            EXPECT_GE(std::set<unsigned char>(picture.begin(), picture.end()).size(), 32u);
            first = picture;
            continue;
        }
        int differing = 0;
        for (size_t i = 0; i < picture.size(); i += 3)
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(picture[i + k]) - int(first[i + k])) > 2) {
                    ++differing;
                    break;
                }
        EXPECT_LE(differing, width * height / 50) << "pixels differing from the plain way";
    }
}

// Past the show's end every frame is the ended show: black, however far past,
// even where the song, looping, would bring an earlier picture back.
TEST(OfflineShow, TimesPastTheEndAreTheEndedShow)
{
    SetDataFolder(VEXILOR_TEST_DATA_DIR);
    OfflineShow show;
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(show.start(OfflineOptions{160, 120}, &error)) << error;
    testing::internal::GetCapturedStderr();
    // The picture at 2.46 s, where 200 s would land in the looping song, is not black.
    const std::vector<uint8_t> early = show.renderAt(2.46);
    EXPECT_GT(*std::max_element(early.begin(), early.end()), 40);
    for (double t : {196.0, 200.0, 1000.0, 1e308}) {
        const std::vector<uint8_t> frame = show.renderAt(t);
        ASSERT_EQ(frame.size(), 160u * 120u * 4u) << t;
        size_t lit = 0;
        for (size_t i = 0; i < frame.size(); i += 4) lit += frame[i] > 8 || frame[i + 1] > 8 || frame[i + 2] > 8;
        EXPECT_EQ(lit, 0u) << t;
    }
}

// FIFOs in the data folder (a picture, the model and the song) neither hang
// the start nor stop the show: each gets its own message naming the file.
TEST(OfflineShow, FifosInTheDataFolderNeitherHangNorStopTheShow)
{
    TempFolder folder;
    const std::string data = folder.file("data");
    std::filesystem::create_directory(data);
    for (const auto& entry : std::filesystem::directory_iterator(VEXILOR_TEST_DATA_DIR))
        std::filesystem::create_symlink(entry.path(), data + "/" + entry.path().filename().string());
    for (const char* name : {"01.tga", "block1.md2", "song.mp3"}) {
        std::filesystem::remove(data + "/" + name);
        ASSERT_EQ(mkfifo((data + "/" + name).c_str(), 0644), 0) << name;
    }
    const std::string png = folder.file("f.png");
    const ProcessResult result =
        RunProcess({VEXILOR_BINARY, "--data", data, "--render-frame", "96", "--size", "64x48", "--out", png},
                   {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, folder.path(), 300);
    ASSERT_FALSE(result.timedOut) << "the start hung on a FIFO";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(png));
    for (const std::string& line :
         {"vexilor: ERROR: Could not open texture file (" + data + "/01.tga: is a FIFO, not a regular file)\n",
          "vexilor: MD2 : Error ...: MD2 : File not found! (" + data + "/block1.md2: is a FIFO, not a regular file)\n",
          "vexilor: the song cannot be played (" + data +
              "/song.mp3: is a FIFO, not a regular file); the show runs on a silent clock\n"})
        EXPECT_NE(result.err.find(line), std::string::npos) << line << "in:\n" << result.err;
}

// Every product checks its writes: a full device or a name it cannot use
// gives one line naming the file and the cause, and a non-zero exit, never
// a report of success.
TEST(OfflineShow, FailedWritesNameTheFileAndTheCauseAndExitNonZero)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.file("frames/frame_000000.png"));
    std::filesystem::create_directories(folder.file("textures/gen1.tga"));
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--render-frame", "50", "--size", "64x48", "--out", "/dev/full"},
         "vexilor: cannot write /dev/full: No space left on device\n"},
        {{"--contact-sheet", "/dev/full", "--every", "60", "--size", "32x24"},
         "vexilor: cannot write /dev/full: No space left on device\n"},
        {{"--capture", folder.file("frames/"), "--start", "10", "--end", "10.1", "--size", "32x24"},
         "vexilor: cannot write " + folder.file("frames/frame_000000.png") + ": is a folder\n"},
        {{"--dump-textures", folder.file("textures")},
         "vexilor: cannot write " + folder.file("textures/gen1.tga") + ": is a folder\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {VEXILOR_BINARY};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult result = RunProcess(args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, folder.path(), 300);
        EXPECT_EQ(result.exitCode, 1) << c.args[0] << ": " << result.err;
        EXPECT_NE(result.err.find(c.line), std::string::npos) << c.args[0] << ": " << result.err;
        EXPECT_EQ(result.err.find("wrote"), std::string::npos) << c.args[0] << ": " << result.err;
    }

    // A second render to the same name replaces the first and says so.
    const std::string png = folder.file("f.png");
    for (int run = 0; run < 2; ++run) {
        const ProcessResult result =
            RunProcess({VEXILOR_BINARY, "--render-frame", "1", "--size", "32x24", "--out", png}, {{"DISPLAY", ""}},
                       folder.path(), 120);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("vexilor: replaced the earlier " + png + "\n") != std::string::npos, run == 1)
            << result.err;
    }
}

// What a product cannot make, or could make only at a cost of gigabytes, is
// refused before any work: one line and exit code 2, like any refused value,
// and nothing is written.
TEST(OfflineShow, SizesAProductCannotMakeAreRefusedBeforeAnyWork)
{
    TempFolder folder, run;
    const std::vector<std::vector<std::string>> cases = {
        {"--contact-sheet", folder.file("s.png"), "--every", "0.02", "--size", "320x240"},
        {"--contact-sheet", folder.file("s.png"), "--every", "0.01"},
        {"--contact-sheet", folder.file("s.png"), "--size", "5000x10"},
        {"--render-frame", "0", "--size", "16384x16384", "--out", folder.file("f.png")},
        {"--bench-frames", "--size", "16384x16384"},
        {"--capture", folder.file("v.mp4"), "--size", "8200x480"},
        {"--capture", folder.file("frames/"), "--start", "200"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {VEXILOR_BINARY};
        args.insert(args.end(), c.begin(), c.end());
        const ProcessResult result = RunProcess(args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, run.path(), 120);
        EXPECT_EQ(result.exitCode, 2) << c[0] << " " << c[1] << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c[0] << ": " << result.err;
        EXPECT_EQ(result.err.rfind("vexilor: ", 0), 0u) << result.err;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path() + "/")) << c[0] << ": something was written";
    }
}
