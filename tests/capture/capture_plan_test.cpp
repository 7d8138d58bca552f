/*
 * Checks the capture planning functions without rendering. It covers how many frames cover a time
 * range and when each one falls, and whether an output names a PNG frame folder or a video. It
 * also checks how options are validated and adjusted, the ffmpeg argument list, and the terminal
 * progress line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "capture/capture_plan.h"
#include "capture/terminal_progress.h"

TEST(CapturePlan, FrameCountsCoverTheRangeWithoutAnExtraFrame)
{
    struct Case {
        double start, end;
        int fps, frames;
    };
    // Partial frames round up. 30 to 30.01 at 50 fps gives 1 frame. 61.446 to 69.117 at 25 fps is
    // 191.775 frames and gives 192. An empty or reversed range gives 0.
    const Case cases[] = {
        {0.0, 2.0, 50, 100}, {0.0, 195.5, 50, 9775}, {30.0, 30.01, 50, 1},      {10.0, 10.0, 50, 0},
        {5.0, 4.0, 50, 0},   {0.0, 1.0, 30, 30},     {61.446, 69.117, 25, 192},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureFrameCount(c.start, c.end, c.fps), c.frames) << c.start << ".." << c.end;
    EXPECT_DOUBLE_EQ(CaptureFrameTime(30.0, 0, 50), 30.0);
    // Frame 99 at 50 fps falls at 30 + 99 / 50 = 31.98 s.
    EXPECT_DOUBLE_EQ(CaptureFrameTime(30.0, 99, 50), 31.98);
}

TEST(CapturePlan, OutputKindAndFrameNames)
{
    const std::string existing = testing::TempDir();
    // A trailing slash or an existing directory marks a frame folder; anything else is a video
    // file.
    EXPECT_TRUE(IsFrameFolder("frames/"));
    EXPECT_TRUE(IsFrameFolder(existing));
    EXPECT_FALSE(IsFrameFolder("show.mp4"));
    EXPECT_EQ(FramePngPath("out", 42), "out/frame_000042.png");
    EXPECT_EQ(FramePngPath("out/", 0), "out/frame_000000.png");
}

TEST(CapturePlan, ValidationRejectsBadRequestsAndFixesVideoSizes)
{
    std::string error;
    CaptureOptions odd;
    odd.output = "a.mp4";
    odd.width = 321;
    odd.height = 241;
    odd.end = 500.0;
    // With true, as for a video, odd sizes round down to even (321 x 241 becomes 320 x 240) and an
    // end past 195.5 s is cut to 195.5.
    ASSERT_TRUE(ValidateCapture(&odd, true, &error)) << error;
    EXPECT_EQ(odd.width, 320);
    EXPECT_EQ(odd.height, 240);
    EXPECT_DOUBLE_EQ(odd.end, 195.5);

    CaptureOptions frames = CaptureOptions{"dir/", 321, 241, 50, 0.0, 1.0};
    // With false, as for the frame folder, the odd width is kept.
    ASSERT_TRUE(ValidateCapture(&frames, false, &error));
    EXPECT_EQ(frames.width, 321);

    // Each must fail with a message: empty output, zero width, zero fps, end before start,
    // negative start, start past the song's end, width 1 and an oversized height.
    const CaptureOptions bad[] = {
        {"", 320, 240, 50, 0.0, 1.0},      {"a.mp4", 0, 240, 50, 0.0, 1.0},     {"a.mp4", 320, 240, 0, 0.0, 1.0},
        {"a.mp4", 320, 240, 50, 2.0, 1.0}, {"a.mp4", 320, 240, 50, -1.0, 1.0},  {"a.mp4", 320, 240, 50, 196.0, 200.0},
        {"a.mp4", 1, 240, 50, 0.0, 1.0},   {"a.mp4", 320, 99999, 50, 0.0, 1.0},
    };
    for (CaptureOptions options : bad) {
        error.clear();
        EXPECT_FALSE(ValidateCapture(&options, true, &error)) << options.output << " " << options.width;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CapturePlan, EncoderArgumentsKeepFileNamesFromActingAsOptions)
{
    // The output name starts with a dash; the file: prefix keeps ffmpeg from reading it as an
    // option.
    CaptureOptions options{"-evil.mp4", 320, 240, 50, 12.5, 14.5};
    const auto args = FfmpegArguments(options, "/data/song.mp3", 2.0);
    const std::string output = args.back();
    EXPECT_EQ(output.rfind("file:/", 0), 0u) << output;
    EXPECT_NE(output.find("-evil.mp4"), std::string::npos);
    const auto at = [&](const std::string& flag) { return std::find(args.begin(), args.end(), flag); };
    ASSERT_NE(at("file:/data/song.mp3"), args.end());
    // The song's start and length are input options, placed before its -i.
    EXPECT_LT(at("-ss"), at("file:/data/song.mp3"));
    EXPECT_EQ(*(at("-ss") + 1), "12.500000");
    EXPECT_EQ(*(at("-t") + 1), "2.000000");
    EXPECT_EQ(*(at("-s") + 1), "320x240");
    // Raw frames go in as rgba at the given size and are encoded to yuv420p, with +faststart set.
    EXPECT_EQ(*(at("-pix_fmt") + 1), "rgba");
    EXPECT_NE(at("yuv420p"), args.end());
    EXPECT_NE(at("+faststart"), args.end());

    // An empty song path leaves out the audio input, its seek and the aac encoder.
    const auto silent = FfmpegArguments(options, "", 2.0);
    EXPECT_EQ(std::find(silent.begin(), silent.end(), "aac"), silent.end());
    EXPECT_EQ(std::find(silent.begin(), silent.end(), "-ss"), silent.end());
}

TEST(CapturePlan, ProgressLine)
{
    // The fifth argument is the bar width: 50 of 100 fills 5 of 10 cells. The remaining seconds
    // print as m:ss, so 195.3 gives 3:15. A width of 0 drops the bar, and a negative time drops
    // the "left" part.
    EXPECT_EQ(FormatProgress(50, 100, 25.0, 2.0, 10), "[#####-----] 50/100 frames  25.0 fps  0:02 left");
    EXPECT_EQ(FormatProgress(100, 100, 60.0, 0.0, 4), "[####] 100/100 frames  60.0 fps  0:00 left");
    EXPECT_EQ(FormatProgress(0, 9775, 0.0, -1.0, 0), "0/9775 frames  0.0 fps");
    EXPECT_EQ(FormatProgress(10, 9775, 50.0, 195.3, 0), "10/9775 frames  50.0 fps  3:15 left");
}
