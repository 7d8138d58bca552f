#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/capture.h"
#include "app/capture_plan.h"
#include "app/ffmpeg_process.h"
#include "capture_files.h"
#include "loader/data_paths.h"
#include "platform/message.h"
#include "support/gl_fixture.h"

namespace fs = std::filesystem;

namespace {
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMessageBoxesEnabled(false);
        SetDataFolder(DefaultDataFolder());
    }
};

double MeanDifference(const Image& a, const Image& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 255.0;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / a.rgb.size();
}

bool HasColour(const Image& image)
{
    for (uint8_t v : image.rgb)
        if (v > 16) return true;
    return false;
}
}

TEST_F(CaptureTest, TwoSecondsToFramesAndToVideoShowTheSamePictures)
{
    const std::string folder = FreshFolder("two_seconds") + "/";
    const CaptureOptions frames{folder, 320, 240, 50, 94.0, 96.0};
    ASSERT_EQ(RunCapture(frames), 0);
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".png";
    EXPECT_EQ(count, 100);
    Image first, middle, last;
    ASSERT_TRUE(ReadPng(FramePngPath(folder, 0), &first));
    ASSERT_TRUE(ReadPng(FramePngPath(folder, 50), &middle));
    ASSERT_TRUE(ReadPng(FramePngPath(folder, 99), &last));
    EXPECT_EQ(middle.width, 320);
    EXPECT_EQ(middle.height, 240);
    EXPECT_TRUE(HasColour(middle));
    EXPECT_GT(MeanDifference(first, last), 0.5) << "the show should move in two seconds";

    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    SetDataFolder(DataFolderWithSong());
    const std::string video = FreshFolder("two_seconds_video") + "/show.mp4";
    ASSERT_EQ(RunCapture(CaptureOptions{video, 320, 240, 50, 94.0, 96.0}), 0);
    EXPECT_EQ(Probe(video, "v:0", "codec_name,width,height,pix_fmt,nb_read_frames"),
              "h264,320,240,yuv420p,100");
    EXPECT_EQ(Probe(video, "a:0", "codec_name"), "aac");
    const double audioSeconds = std::atof(Probe(video, "a:0", "duration").c_str());
    EXPECT_NEAR(audioSeconds, 2.0, 0.1);

    // Frame 50 of the video against the same frame as a PNG: same picture,
    // same orientation, within what compression changes.
    const std::string extracted = FreshFolder("two_seconds_frame") + "/frame50.png";
    const std::string command = "ffmpeg -hide_banner -loglevel error -y -i '" + video +
                                "' -vf select=eq(n\\,50) -frames:v 1 '" + extracted + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Image decoded;
    ASSERT_TRUE(ReadPng(extracted, &decoded));
    EXPECT_LT(MeanDifference(decoded, middle), 6.0);
    EXPECT_GT(MeanDifference(decoded, first), MeanDifference(decoded, middle));
}

TEST_F(CaptureTest, SameRangeTwiceGivesIdenticalFrames)
{
    const std::string a = FreshFolder("repeat_a") + "/";
    const std::string b = FreshFolder("repeat_b") + "/";
    const CaptureOptions options{a, 160, 120, 50, 96.0, 96.3};
    ASSERT_EQ(RunCapture(options), 0);
    CaptureOptions again = options;
    again.output = b;
    ASSERT_EQ(RunCapture(again), 0);
    for (int frame = 0; frame < 15; ++frame) {
        Image first, second;
        ASSERT_TRUE(ReadPng(FramePngPath(a, frame), &first)) << frame;
        ASSERT_TRUE(ReadPng(FramePngPath(b, frame), &second)) << frame;
        EXPECT_EQ(first.rgb, second.rgb) << "frame " << frame;
    }
}

TEST_F(CaptureTest, MissingFfmpegSaysHowToInstallItAndWritesNothing)
{
    const std::string emptyPath = FreshFolder("no_tools");
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", emptyPath.c_str(), 1);
    const std::string video = emptyPath + "/show.mp4";
    testing::internal::CaptureStderr();
    const int code = RunCapture(CaptureOptions{video, 320, 240, 50, 0.0, 1.0});
    const std::string message = testing::internal::GetCapturedStderr();
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_NE(message.find("ffmpeg"), std::string::npos) << message;
    EXPECT_NE(message.find("sudo apt-get install ffmpeg"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(fs::exists(video));
}

TEST_F(CaptureTest, CtrlCStopsAndLeavesAPlayableVideo)
{
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    SetDataFolder(DataFolderWithSong());
    const std::string video = FreshFolder("interrupted") + "/show.mp4";
    const CaptureOptions options{video, 64, 48, 50, 0.0, 195.5};
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        // ffmpeg creates its output as it starts, once the show has loaded.
        while (!done && !fs::exists(video)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!done) kill(getpid(), SIGINT);
    });
    const int code = RunCapture(options);
    done = true;
    interrupter.join();
    ASSERT_EQ(code, 130);
    const int frames = std::atoi(Probe(video, "v:0", "nb_read_frames").c_str());
    EXPECT_GE(frames, 1);
    EXPECT_LT(frames, CaptureFrameCount(0.0, 195.5, 50));
    EXPECT_EQ(Probe(video, "a:0", "codec_name"), "aac");
    const double audioSeconds = std::atof(Probe(video, "a:0", "duration").c_str());
    EXPECT_LT(audioSeconds, frames / 50.0 + 0.5) << "the sound is cut with the pictures";
}

TEST_F(CaptureTest, UnusableOutputsFailWithAMessage)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCapture(CaptureOptions{"/proc/vexilor/frames/", 64, 48, 50, 0.0, 1.0}), 1);
    EXPECT_EQ(RunCapture(CaptureOptions{"/nonexistent-folder/show.mp4", 64, 48, 50, 0.0, 1.0}),
              1);
    EXPECT_EQ(RunCapture(CaptureOptions{"show.mp4", 64, 48, 50, 5.0, 5.0}), 1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 3) << message;
}
