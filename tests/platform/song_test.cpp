/*
 * Tests decoding MP3 files into 44100 Hz stereo PCM, and the clock helpers that turn seconds into
 * byte positions and read recent left-channel peaks. Each test writes its MP3 into a TempFolder
 * with WriteTestMp3, where a function of frame and channel gives every sample. DecodeSong then
 * fills a SongPcm and an error string. Two local helpers read the interleaved samples, two per
 * frame, to find where the tone starts and how loud it gets. The failure cases also check that the
 * song is emptied and that the error names the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/song_clock.h"
#include "platform/song_decoder.h"
#include "platform/song_fixture.h"
#include "platform/temp_folder.h"

namespace {
// First frame whose left sample passes a threshold: where the tone starts.
size_t OnsetFrame(const SongPcm& song, int channel = 0)
{
    // With two interleaved samples per frame, channel c of frame i sits at index i*2+c.
    for (size_t i = 0; i < song.frames(); ++i)
        if (std::abs(song.samples[i * 2 + channel]) > 2000) return i;
    // If no sample passes the threshold, the result is frames(), so a missing tone shows up as a
    // late onset.
    return song.frames();
}

int PeakAfter(const SongPcm& song, size_t from, int channel)
{
    int peak = 0;
    for (size_t i = from; i < song.frames(); ++i) peak = std::max(peak, std::abs(int(song.samples[i * 2 + channel])));
    return peak;
}
}

struct SongFormat {
    int rate;
    int channels;
};

class SongDecoding : public ::testing::TestWithParam<SongFormat> {};

// One second; the left channel is silent for half a second, then a tone at half
// scale; the right channel stays silent (mono: both carry the tone).
TEST_P(SongDecoding, GivesTheSongAt44100StereoWithoutEncoderDelay)
{
    const SongFormat format = GetParam();
    TempFolder folder;
    const std::string path = folder.file("song.mp3");
    // The fourth argument, format.rate, makes the file exactly one second long at every rate.
    ASSERT_TRUE(WriteTestMp3(path, format.rate, format.channels, format.rate, [&](int frame, int channel) {
        return channel == 1 ? 0.0 : ToneFrom(format.rate / 2, 0.5, format.rate)(frame, channel);
    }));

    SongPcm song;
    std::string error;
    ASSERT_TRUE(DecodeSong(path, &song, &error)) << error;
    EXPECT_NEAR(song.seconds(), 1.0, 0.002);
    // The divisor is 44100 for every source rate because the decoder always outputs 44100 Hz; a
    // 22050 Hz tone starting at source frame 11025 should start near output frame 22050, which is
    // 0.5 s.
    EXPECT_NEAR(OnsetFrame(song) / 44100.0, 0.5, 0.002);
    // 16384 is half of full scale, matching the 0.5 amplitude; starting 100 frames past the onset
    // skips the attack.
    EXPECT_NEAR(PeakAfter(song, OnsetFrame(song) + 100, 0), 16384, 1200);
    if (format.channels == 1) {
        // Mono input is decoded to both channels, so the tone starts at the same frame in each.
        EXPECT_EQ(OnsetFrame(song, 1), OnsetFrame(song, 0));
    } else {
        // The right channel was written silent, so only a small peak under 1000 is allowed.
        EXPECT_LT(PeakAfter(song, 0, 1), 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SongDecoding,
                         ::testing::Values(SongFormat{44100, 2}, SongFormat{22050, 1}, SongFormat{48000, 2}),
                         [](const auto& info) {
                             // Gives the instances readable names such as "22050Mono".
                             return std::to_string(info.param.rate) + (info.param.channels == 1 ? "Mono" : "Stereo");
                         });

TEST(SongDecoder, RefusesWhatIsNotASongAndSaysWhichFile)
{
    TempFolder folder;
    const std::string empty = folder.file("empty.mp3");
    const std::string text = folder.file("text.mp3");
    std::ofstream(empty).close();
    std::ofstream(text) << std::string(5000, 'x');
    for (const std::string& path : {folder.file("missing.mp3"), empty, text}) {
        SongPcm song;
        // The samples are filled in advance so the test can see that a failed decode clears them.
        song.samples.assign(10, 1);
        std::string error;
        EXPECT_FALSE(DecodeSong(path, &song, &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(song.samples.empty());
    }
}

TEST(SongDecoder, KeepsWhatPlaysOfACutFile)
{
    TempFolder folder;
    const std::string path = folder.file("song.mp3");
    ASSERT_TRUE(WriteTestMp3(path, 44100, 2, 44100, ToneFrom(0, 0.5, 44100)));
    // Cuts the file to just over half its length, so it ends partway through; about half a second
    // should still decode.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 7);
    SongPcm song;
    std::string error;
    ASSERT_TRUE(DecodeSong(path, &song, &error)) << error;
    EXPECT_GT(song.seconds(), 0.3);
    EXPECT_LT(song.seconds(), 0.7);
}

TEST(SongClock, PositionsLoopAndLevelsLookBack20Ms)
{
    // 176400 bytes is 44100 frames × 2 channels × 2 bytes; negative times clamp to 0, and every
    // result is a whole number of 4-byte frames.
    EXPECT_EQ(BytesAtSeconds(1.0), 176400u);
    EXPECT_EQ(BytesAtSeconds(-3.0), 0u);
    EXPECT_EQ(BytesAtSeconds(0.5) % 4, 0u);
    // With a length of 0 the position does not wrap; 176000 + 800 = 176800 wraps past 176400 to
    // 400.
    EXPECT_EQ(LoopedPosition(100, 50, 0), 150u);
    EXPECT_EQ(LoopedPosition(176000, 800, 176400), 400u);

    SongPcm song;
    song.samples.assign(44100 * 2, 0);
    song.samples[1000 * 2] = -32768;     // left, at frame 1000
    song.samples[3000 * 2 + 1] = 30000;  // right only: never counted
    // The 20 ms window is 882 frames ending just before the given byte position; at (1000+882)*4
    // it still holds frame 1000, and one frame later it does not.
    EXPECT_EQ(LeftPeakBefore(song, 1000 * 4), 0u);          // the window ends before frame 1000
    EXPECT_EQ(LeftPeakBefore(song, 1001 * 4), 32768u);
    EXPECT_EQ(LeftPeakBefore(song, (1000 + 882) * 4), 32768u);
    EXPECT_EQ(LeftPeakBefore(song, (1001 + 882) * 4), 0u);  // 20 ms later it has left the window
    EXPECT_EQ(LeftPeakBefore(song, 3001 * 4), 0u);
    EXPECT_EQ(LeftPeakBefore(SongPcm{}, 4000), 0u);
    // A position far past the end of the song gives 0, the same as an empty song.
    EXPECT_EQ(LeftPeakBefore(song, 1ull << 40), 0u);
}
