#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/song_decoder.h"
#include "support/song_fixture.h"
#include "support/temp_folder.h"

namespace {
// First frame whose left sample passes a threshold: where the tone starts.
size_t OnsetFrame(const SongPcm& song, int channel = 0)
{
    for (size_t i = 0; i < song.frames(); ++i)
        if (std::abs(song.samples[i * 2 + channel]) > 2000) return i;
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
    ASSERT_TRUE(WriteTestMp3(path, format.rate, format.channels, format.rate, [&](int frame, int channel) {
        return channel == 1 ? 0.0 : ToneFrom(format.rate / 2, 0.5, format.rate)(frame, channel);
    }));

    SongPcm song;
    std::string error;
    ASSERT_TRUE(DecodeSong(path, &song, &error)) << error;
    EXPECT_NEAR(song.seconds(), 1.0, 0.002);
    EXPECT_NEAR(OnsetFrame(song) / 44100.0, 0.5, 0.002);
    EXPECT_NEAR(PeakAfter(song, OnsetFrame(song) + 100, 0), 16384, 1200);
    if (format.channels == 1) {
        EXPECT_EQ(OnsetFrame(song, 1), OnsetFrame(song, 0));
    } else {
        EXPECT_LT(PeakAfter(song, 0, 1), 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SongDecoding,
                         ::testing::Values(SongFormat{44100, 2}, SongFormat{22050, 1}, SongFormat{48000, 2}),
                         [](const auto& info) {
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
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 7);
    SongPcm song;
    std::string error;
    ASSERT_TRUE(DecodeSong(path, &song, &error)) << error;
    EXPECT_GT(song.seconds(), 0.3);
    EXPECT_LT(song.seconds(), 0.7);
}

namespace {
// Six seconds at 44.1 kHz stereo: tone bursts from 1 s to 2 s and from 5 s on.
double TwoBursts(int frame, int)
{
    const double t = frame / 44100.0;
    if ((t >= 1.0 && t < 2.0) || t >= 5.0) return 0.5 * std::sin(2.0 * M_PI * 441.0 * t);
    return 0.0;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

size_t OnsetAfter(const SongPcm& song, double seconds)
{
    for (size_t i = size_t(seconds * 44100); i < song.frames(); ++i)
        if (std::abs(song.samples[i * 2]) > 2000) return i;
    return song.frames();
}

enum class Damage { Zeros, OtherFormatFrames, RandomBytes };

struct DamageCase {
    const char* name;
    Damage damage;
};
}

class DamagedSong : public ::testing::TestWithParam<DamageCase> {};

// 2 KB in the silence between the bursts is overwritten. Decoding resumes at
// the next intact frame, the lost time becomes silence, and the second burst
// keeps its time, so the show's clock and pictures stay those of the whole song.
TEST_P(DamagedSong, KeepsItsLengthAndTimingAndSaysWhatWasLost)
{
    TempFolder folder;
    const std::string path = folder.file("song.mp3");
    ASSERT_TRUE(WriteTestMp3(path, 44100, 2, 6 * 44100, TwoBursts));
    SongPcm intact;
    std::string error, notice;
    ASSERT_TRUE(DecodeSong(path, &intact, &error, &notice)) << error;
    EXPECT_EQ(notice, "");

    std::vector<uint8_t> bytes = ReadBytes(path);
    const size_t at = bytes.size() / 2; // about 3 s in
    const size_t length = 2048;
    ASSERT_GT(bytes.size(), at + length);
    switch (GetParam().damage) {
    case Damage::Zeros: std::fill(bytes.begin() + at, bytes.begin() + at + length, 0); break;
    case Damage::OtherFormatFrames: {
        // Whole frames of a 22.05 kHz mono song where the 44.1 kHz stereo ones were.
        const std::string other = folder.file("other.mp3");
        ASSERT_TRUE(WriteTestMp3(other, 22050, 1, 22050, ToneFrom(0, 0.5, 22050)));
        const std::vector<uint8_t> foreign = ReadBytes(other);
        ASSERT_GT(foreign.size(), 1000 + length);
        std::copy(foreign.begin() + 1000, foreign.begin() + 1000 + length, bytes.begin() + at);
        break;
    }
    case Damage::RandomBytes: {
        std::mt19937 random(16);
        for (size_t i = at; i < at + length; ++i) bytes[i] = static_cast<uint8_t>(random());
        break;
    }
    }
    WriteBytes(path, bytes);

    SongPcm song;
    ASSERT_TRUE(DecodeSong(path, &song, &error, &notice)) << error;
    EXPECT_NEAR(song.seconds(), intact.seconds(), 0.03);
    EXPECT_NEAR(OnsetAfter(song, 4.0) / 44100.0, OnsetAfter(intact, 4.0) / 44100.0, 0.03);
    EXPECT_NEAR(OnsetAfter(intact, 4.0) / 44100.0, 5.0, 0.002);
    EXPECT_EQ(notice.rfind(path + ": ", 0), 0u) << notice;
    EXPECT_NE(notice.find("of damaged audio replaced by silence"), std::string::npos) << notice;
    EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedSong,
                         ::testing::Values(DamageCase{"Zeros", Damage::Zeros},
                                           DamageCase{"OtherFormatFrames", Damage::OtherFormatFrames},
                                           DamageCase{"RandomBytes", Damage::RandomBytes}),
                         [](const auto& info) { return std::string(info.param.name); });

// A song longer than the show is decoded only as far as the show can use, so
// its memory stays bounded whatever the file's length.
TEST(SongDecoder, KeepsOnlyWhatTheShowCanUseOfALongSong)
{
    TempFolder folder;
    const std::string path = folder.file("long.mp3");
    const int rate = 16000;
    ASSERT_TRUE(WriteTestMp3(path, rate, 1, int(SongSecondsKept + 5) * rate, ToneFrom(0, 0.3, rate)));
    SongPcm song;
    std::string error, notice;
    ASSERT_TRUE(DecodeSong(path, &song, &error, &notice)) << error;
    EXPECT_NEAR(song.seconds(), SongSecondsKept, 0.001);
    EXPECT_LE(song.samples.capacity(), size_t(SongSecondsKept * 44100 * 2 * 1.01));
    EXPECT_EQ(notice, path + ": only its first 200.00 s are kept");

    // A song shorter than the limit is kept whole, with nothing to say.
    ASSERT_TRUE(DecodeSong(path, &song, &error, &notice, SongSecondsKept + 10)) << error;
    EXPECT_NEAR(song.seconds(), SongSecondsKept + 5, 0.01);
    EXPECT_EQ(notice, "");
}
