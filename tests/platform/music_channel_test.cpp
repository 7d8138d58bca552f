#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "loader/data_paths.h"
#include "loader/music_channel.h"
#include "support/song_fixture.h"
#include "support/temp_folder.h"

namespace {
constexpr uint64_t OneSecond = 176400;

// A one-second song: left silent for 0.5 s, then a tone at half scale.
class MusicChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteTestMp3(folder.file("song.mp3"), 44100, 2, 44100, ToneFrom(22050, 0.5, 44100)));
        SetDataFolder(folder.path());
    }
    void TearDown() override
    {
        FreeMusic();
        SetMusicClock(MusicClock::Virtual);
    }
    TempFolder folder;
};

// Samples the live position for `seconds`; returns bytes per second counted
// across loops and how many times it wrapped.
struct LiveRun {
    double bytesPerSecond = 0.0;
    int wraps = 0;
    bool steady = true; // never went backwards except by wrapping to the start
};

LiveRun WatchLivePosition(double seconds, uint64_t songBytes)
{
    using Clock = std::chrono::steady_clock;
    LiveRun run;
    // Let the device settle into its rhythm before timing it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto begin = Clock::now();
    const uint64_t first = MusicPosition();
    uint64_t previous = first;
    uint64_t last = first;
    while (Clock::now() - begin < std::chrono::duration<double>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        last = MusicPosition();
        if (last < previous) {
            ++run.wraps;
            if (previous < songBytes - OneSecond / 5 || last > OneSecond / 5) run.steady = false;
        }
        previous = last;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    run.bytesPerSecond = (static_cast<double>(last) + run.wraps * double(songBytes) - first) / elapsed;
    return run;
}
}

TEST_F(MusicChannel, VirtualClockFollowsTheGivenTimeAndLoops)
{
    SetMusicClock(MusicClock::Virtual);
    EXPECT_TRUE(StartMusic());
    SetVirtualMusicTime(0.25);
    EXPECT_EQ(MusicPosition(), OneSecond / 4);
    EXPECT_LT(MusicLevel(), 200u);
    SetVirtualMusicTime(0.75);
    EXPECT_NEAR(MusicLevel(), 16384.0, 1200.0);
    SetVirtualMusicTime(1.25); // the song is one second long
    EXPECT_EQ(MusicPosition(), OneSecond / 4);
    EXPECT_LT(MusicLevel(), 200u);
    // The end of the show frees the music; off screen the song stays readable.
    FreeMusic();
    SetVirtualMusicTime(0.75);
    EXPECT_NEAR(MusicLevel(), 16384.0, 1200.0);
}

TEST_F(MusicChannel, MissingSongGivesASilentClockAtTheSameRate)
{
    std::filesystem::remove(folder.file("song.mp3"));
    SetMusicClock(MusicClock::Virtual);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartMusic());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("song.mp3"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    SetVirtualMusicTime(100.0);
    EXPECT_EQ(MusicPosition(), 100 * OneSecond);
    EXPECT_EQ(MusicLevel(), 0u);

    SetMusicClock(MusicClock::Live);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartMusic());
    testing::internal::GetCapturedStderr();
    const LiveRun run = WatchLivePosition(0.6, 0);
    EXPECT_NEAR(run.bytesPerSecond, OneSecond, OneSecond * 0.02);
    EXPECT_EQ(MusicLevel(), 0u);
}

TEST_F(MusicChannel, LivePlaysAt176400BytesASecondAndLoops)
{
    SetMusicClock(MusicClock::Live);
    ASSERT_TRUE(StartMusic());
    const LiveRun run = WatchLivePosition(1.6, OneSecond);
    // Through a device the device sets the pace: SDL's dummy driver wakes its
    // thread by sleeping, so on a loaded machine it falls behind (0.85x at a
    // load of 20), while the position never runs ahead of what was handed
    // over. The silent clock's exact rate is held by the tests above.
    EXPECT_GT(run.bytesPerSecond, OneSecond * 0.7);
    EXPECT_LT(run.bytesPerSecond, OneSecond * 1.05);
    EXPECT_GE(run.wraps, 1);
    EXPECT_TRUE(run.steady);
    // Stopping freezes the position.
    FreeMusic();
    const uint64_t stopped = MusicPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(MusicPosition(), stopped);
}

TEST_F(MusicChannel, WithoutAnAudioDeviceTheSongKeepsTime)
{
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SetMusicClock(MusicClock::Virtual);
    EXPECT_TRUE(StartMusic());
    testing::internal::CaptureStderr();
    PlayMusicFrom(0.5);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("audio"), std::string::npos) << message;
    // Started half-way, in the tone: the level is read from the song even unheard.
    EXPECT_GE(MusicPosition(), OneSecond / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NEAR(MusicLevel(), 16384.0, 1200.0);
    const LiveRun run = WatchLivePosition(0.6, OneSecond);
    EXPECT_NEAR(run.bytesPerSecond, OneSecond, OneSecond * 0.02);
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}
