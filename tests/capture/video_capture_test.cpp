#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "capture/capture_pipeline.h"
#include "capture/capture_plan.h"
#include "capture/offline_show.h"
#include "capture/video_capture.h"
#include "loader/data_paths.h"
#include "platform/child_process.h"
#include "platform/message.h"
#include "support/capture_files.h"
#include "support/gl_fixture.h"
#include "support/picture_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxesEnabled(false);
        SetDataFolder(DefaultDataFolder());
    }
    TempFolder scratch;
};

double MeanDifference(const Picture& a, const Picture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / a.rgb.size();
}
}

TEST_F(CaptureTest, TwoSecondsToFramesAndToVideoShowTheSamePictures)
{
    const std::string folder = scratch.folder("two_seconds") + "/";
    const CaptureOptions frames{folder, 320, 240, 50, 94.0, 96.0};
    ASSERT_EQ(RunCapture(frames), 0);
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".png";
    EXPECT_EQ(count, 100);
    Picture middle;
    ASSERT_TRUE(ReadPng(FramePngPath(folder, 50), &middle));
    EXPECT_TRUE(fs::exists(FramePngPath(folder, 99)));
    EXPECT_EQ(middle.width, 320);
    EXPECT_EQ(middle.height, 240);

    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    SetDataFolder(DataFolderWithSong());
    const std::string video = scratch.folder("two_seconds_video") + "/show.mp4";
    ASSERT_EQ(RunCapture(CaptureOptions{video, 320, 240, 50, 94.0, 96.0}), 0);
    EXPECT_EQ(Probe(video, "v:0", "codec_name,width,height,pix_fmt,nb_read_frames"), "h264,320,240,yuv420p,100");
    EXPECT_EQ(Probe(video, "a:0", "codec_name"), "aac");
    const double audioSeconds = std::atof(Probe(video, "a:0", "duration").c_str());
    EXPECT_NEAR(audioSeconds, 2.0, 0.1);

    // Frame 50 of the video against the same frame as a PNG: same picture,
    // same orientation, within what compression changes.
    const std::string extracted = scratch.folder("two_seconds_frame") + "/frame50.png";
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -i '" + video +
                                "' -vf 'select=eq(n\\,50)' -frames:v 1 '" + extracted + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Picture decoded;
    ASSERT_TRUE(ReadPng(extracted, &decoded));
    EXPECT_LT(MeanDifference(decoded, middle), 6.0);
}

TEST_F(CaptureTest, EncoderKeepsColoursAndOrientation)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // Quadrants red, green / blue, white, top-down.
    const int w = 64, h = 48;
    const uint8_t quadrant[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> frame(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = quadrant[(y >= h / 2) * 2 + (x >= w / 2)];
            uint8_t* p = frame.data() + (size_t(y) * w + x) * 4;
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    const std::string folder = scratch.folder("quadrants");
    const CaptureOptions options{folder + "/q.mp4", w, h, 50, 0.0, 0.2};
    std::string error;
    auto sink = MakeVideoSink(FindOnPath("ffmpeg"), FfmpegArguments(options, "", 0.2), frame.size(), &error);
    ASSERT_TRUE(sink) << error;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(sink->put(i, frame, &error)) << error;
    ASSERT_TRUE(sink->finish(&error)) << error;
    EXPECT_EQ(Probe(options.output, "v:0", "nb_read_frames"), "10");

    const std::string png = folder + "/q.png";
    ASSERT_EQ(
        std::system(
            ("ffmpeg -hide_banner -loglevel error -y -i '" + options.output + "' -frames:v 1 '" + png + "'").c_str()),
        0);
    Picture decoded;
    ASSERT_TRUE(ReadPng(png, &decoded));
    for (int q = 0; q < 4; ++q) {
        const uint8_t* got = decoded.at((q % 2) * w / 2 + w / 4, (q / 2) * h / 2 + h / 4);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], quadrant[q][c], 24) << "quadrant " << q;
    }
}

TEST_F(CaptureTest, SameRangeTwiceGivesIdenticalFrames)
{
    const std::string a = scratch.folder("repeat_a") + "/";
    const std::string b = scratch.folder("repeat_b") + "/";
    const CaptureOptions options{a, 160, 120, 50, 96.0, 96.3};
    ASSERT_EQ(RunCapture(options), 0);
    CaptureOptions again = options;
    again.output = b;
    ASSERT_EQ(RunCapture(again), 0);
    for (int frame = 0; frame < 15; ++frame) {
        Picture first, second;
        ASSERT_TRUE(ReadPng(FramePngPath(a, frame), &first)) << frame;
        ASSERT_TRUE(ReadPng(FramePngPath(b, frame), &second)) << frame;
        EXPECT_EQ(first.rgb, second.rgb) << "frame " << frame;
    }
}

TEST_F(CaptureTest, CtrlCStopsAndLeavesAPlayableVideo)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    SetDataFolder(DataFolderWithSong());
    const std::string video = scratch.folder("interrupted") + "/show.mp4";
    const CaptureOptions options{video, 64, 48, 50, 0.0, 195.5};
    std::atomic<bool> done{false};
    // The video is written under a hidden temporary name beside its own and
    // renamed when finished; ffmpeg starts writing it once the show has loaded.
    auto encoding = [&] {
        std::error_code code;
        for (const auto& entry : fs::directory_iterator(fs::path(video).parent_path(), code)) {
            const auto size = fs::file_size(entry.path(), code);
            if (entry.path().filename().string().rfind(".show.mp4.", 0) == 0 && !code && size > 0) return true;
        }
        return false;
    };
    std::thread interrupter([&] {
        while (!done && !encoding()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!done) kill(getpid(), SIGINT);
    });
    const int code = RunCapture(options);
    done = true;
    interrupter.join();
    ASSERT_EQ(code, 130);
    EXPECT_FALSE(encoding()) << "the temporary file was left";
    const int frames = std::atoi(Probe(video, "v:0", "nb_read_frames").c_str());
    EXPECT_GE(frames, 1);
    EXPECT_LT(frames, CaptureFrameCount(0.0, 195.5, 50));
    EXPECT_EQ(Probe(video, "a:0", "codec_name"), "aac");
    const double audioSeconds = std::atof(Probe(video, "a:0", "duration").c_str());
    EXPECT_LT(audioSeconds, frames / 50.0 + 0.5) << "the sound is cut with the pictures";
}

// A capture that cannot be made says why in one line, exits with 1 (2 for a
// refused value) and leaves nothing under the output's name, nor a temporary
// file beside it. The encoder cases put a stand-in ffmpeg first on PATH.
TEST_F(CaptureTest, UnusableCapturesFailWithOneLineAndWriteNothing)
{
    const std::string noTools = scratch.folder("no_tools");
    // Writes a half file where it was told to put the video, then fails.
    const std::string writesThenExits = "for last; do :; done\nprintf partial > \"${last#file:}\"\n";
    const struct {
        const char* what;
        CaptureOptions options;
        std::optional<std::string> encoder; // the stand-in's shell commands; "" none at all; unset: the real PATH
        int exitCode;
        std::vector<std::string> said; // fragments of the line
    } cases[] = {
        {"no ffmpeg",
         CaptureOptions{noTools + "/show.mp4", 320, 240, 50, 0.0, 1.0},
         "",
         1,
         {"ffmpeg", "sudo apt-get install ffmpeg"}},
        {"frames in a folder that cannot be made",
         CaptureOptions{"/proc/vexilor/frames/", 64, 48, 50, 0.0, 1.0},
         std::nullopt,
         1,
         {"/proc/vexilor/frames/"}},
        {"a video in a missing folder",
         CaptureOptions{"/nonexistent-folder/show.mp4", 64, 48, 50, 0.0, 1.0},
         std::nullopt,
         1,
         {"/nonexistent-folder/show.mp4"}},
        {"an empty range", CaptureOptions{noTools + "/empty.mp4", 64, 48, 50, 5.0, 5.0}, std::nullopt, 2, {}},
        {"an encoder that fails at once",
         CaptureOptions{scratch.folder("encoder_exit") + "/show.mp4", 64, 48, 50, 190.0, 191.0},
         "exit 3\n",
         1,
         {"ffmpeg"}},
        {"an encoder that fails at once after writing a half file",
         CaptureOptions{scratch.folder("encoder_half") + "/show.mp4", 64, 48, 50, 190.0, 191.0},
         writesThenExits + "exit 3\n",
         1,
         {"ffmpeg"}},
        {"an encoder that dies mid-stream",
         CaptureOptions{scratch.folder("encoder_dies") + "/show.mp4", 64, 48, 50, 190.0, 191.0},
         writesThenExits + "/usr/bin/head -c 40000 > /dev/null\nexit 1\n",
         1,
         {"ffmpeg"}},
        {"an encoder killed mid-stream",
         CaptureOptions{scratch.folder("encoder_killed") + "/show.mp4", 64, 48, 50, 190.0, 191.0},
         writesThenExits + "/usr/bin/head -c 40000 > /dev/null\nkill -9 $$\n",
         1,
         {"ffmpeg"}},
    };
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.encoder) {
            const std::string tools = scratch.folder("stand_in_" + std::to_string(index));
            if (!c.encoder->empty()) {
                const std::string script = tools + "/ffmpeg";
                std::ofstream(script) << "#!/bin/sh\n" << *c.encoder;
                fs::permissions(script, fs::perms::owner_all);
            }
            setenv("PATH", tools.c_str(), 1);
        }
        ++index;
        testing::internal::CaptureStderr();
        const int code = RunCapture(c.options);
        const std::string message = testing::internal::GetCapturedStderr();
        setenv("PATH", savedPath.c_str(), 1);
        EXPECT_EQ(code, c.exitCode);
        // Of its own lines, besides the announcement of what is being
        // captured, one (the progress and the encoder's lines are not its own).
        std::istringstream lines(message);
        std::string line, failure;
        int count = 0;
        while (std::getline(lines, line))
            if (line.rfind("vexilor: ", 0) == 0 && line.rfind("vexilor: capturing ", 0) != 0) ++count, failure = line;
        EXPECT_EQ(count, 1) << message;
        for (const std::string& fragment : c.said) EXPECT_NE(failure.find(fragment), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(c.options.output));
        const fs::path folder = fs::path(c.options.output).parent_path();
        std::error_code ignored;
        if (fs::is_directory(folder, ignored) && folder != "/proc/vexilor/frames")
            for (const auto& entry : fs::directory_iterator(folder, ignored)) ADD_FAILURE() << "left " << entry.path();
    }
}

// A video that can be made, though not quite as asked, is made and the
// capture says what differs in one line: no song gives a video without sound,
// an odd size is rounded down to even for H.264.
TEST_F(CaptureTest, VideosMadeDifferentlyFromTheRequestSaySo)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    const std::string withSong = DataFolderWithSong();
    const std::string withoutSong = scratch.folder("data_without_song");
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(DefaultDataFolder(), ignored))
        if (entry.path().filename() != "song.mp3")
            fs::create_symlink(entry.path(), withoutSong + "/" + entry.path().filename().string(), ignored);
    const struct {
        const char* what;
        std::string data;
        int width, height;
        std::string note;  // a fragment of the line that says what differs; "" none
        std::string about; // what every line beside the usual ones names
        std::string video; // ffprobe's width,height
        std::string audio; // ffprobe's codec_name of the sound; "" none
    } cases[] = {
        {"as asked", withSong, 64, 48, "", "", "64,48", "aac"},
        {"no song", withoutSong, 64, 48, "no song at " + withoutSong + "/song.mp3", withoutSong + "/song.mp3", "64,48",
         ""},
        {"an odd size", withSong, 65, 49, "H.264 needs even sizes; capturing at 64x48", "64x48", "64,48", "aac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetDataFolder(c.data);
        const std::string video = scratch.folder("made_differently") + "/show.mp4";
        testing::internal::CaptureStderr();
        const int code = RunCapture(CaptureOptions{video, c.width, c.height, 25, 190.0, 190.2});
        const std::string message = testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, 0) << message;
        std::istringstream lines(message);
        std::string line;
        std::vector<std::string> notes;
        while (std::getline(lines, line))
            if (line.rfind("vexilor: ", 0) == 0 && line.rfind("vexilor: capturing ", 0) != 0 &&
                line.rfind("vexilor: wrote ", 0) != 0)
                notes.push_back(line);
        // The loader may add its own line on the same cause.
        int saying = 0;
        for (const std::string& note : notes) {
            saying += !c.note.empty() && note.find(c.note) != std::string::npos;
            EXPECT_FALSE(c.about.empty() || note.find(c.about) == std::string::npos) << note;
        }
        EXPECT_EQ(saying, c.note.empty() ? 0 : 1) << message;
        EXPECT_EQ(Probe(video, "v:0", "width,height,nb_read_frames"), c.video + ",5");
        EXPECT_EQ(Probe(video, "a:0", "codec_name"), c.audio);
    }
}

namespace {
// Keeps every frame it is given, in the order given.
class KeepingSink : public FrameSink {
public:
    bool put(int, const std::vector<uint8_t>& rgba, std::string*) override
    {
        frames.push_back(rgba);
        return true;
    }
    bool finish(std::string*) override { return true; }
    std::vector<std::vector<uint8_t>> frames;
};
}

// The capture reads frames back while it draws the next ones; what it hands
// on must be, frame for frame and in order, what rendering one frame at a
// time gives (render-frame's first, then each following), across a cut from
// the block scene to a flight.
TEST_F(CaptureTest, OverlappedReadBackGivesTheFramesOfOneAtATime)
{
    const CaptureOptions options{"unused.mp4", 96, 72, 25, 102.96, 103.92};
    const int count = CaptureFrameCount(options.start, options.end, options.fps);
    ASSERT_GE(count, 20);
    std::vector<std::vector<uint8_t>> expected;
    {
        OfflineShow show;
        std::string error;
        ASSERT_TRUE(show.start({options.width, options.height}, &error)) << error;
        for (int k = 0; k < count; ++k) {
            const double t = CaptureFrameTime(options.start, k, options.fps);
            expected.push_back(k == 0 ? show.renderAt(t) : show.renderNext(t));
        }
    }
    OfflineShow show;
    std::string error;
    ASSERT_TRUE(show.start({options.width, options.height}, &error)) << error;
    KeepingSink sink;
    const CaptureResult result = CaptureFrames(show, options, sink, nullptr, nullptr);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.framesWritten, count);
    ASSERT_EQ(sink.frames.size(), expected.size());
    int differing = 0;
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(sink.frames[k].size(), expected[k].size()) << "frame " << k;
        if (sink.frames[k] != expected[k]) ++differing;
    }
    EXPECT_EQ(differing, 0) << "of " << count << " frames";
    // Consecutive frames differ, so a frame out of place cannot pass unseen.
    int changes = 0;
    for (size_t k = 1; k < expected.size(); ++k) changes += expected[k] != expected[k - 1];
    EXPECT_GE(changes, count / 2);
}
