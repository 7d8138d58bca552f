#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "loader/data_paths.h"
#include "loader/music_channel.h"
#include "platform/ticks.h"
#include "shell/show_clock.h"
#include "support/song_fixture.h"
#include "support/temp_folder.h"

namespace {
constexpr uint64_t OneSecond = 176400;

// A one-second song: left silent for 0.5 s, then a tone at half scale.
class ShowClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteTestMp3(folder.file("song.mp3"), 44100, 2, 44100, ToneFrom(22050, 0.5, 44100)));
        SetDataFolder(folder.path());
    }
    void TearDown() override
    {
        FreeMusic();
        HoldShowClockAt(0.0);
    }
    TempFolder folder;
};

// Samples the playing position for `seconds`; returns its rate in bytes per
// second counted across loops and how many times it wrapped.
struct PlayingRun {
    double bytesPerSecond = 0.0;
    int wraps = 0;
    bool steady = true; // never went backwards except by wrapping to the start
};

PlayingRun WatchPlayingPosition(double seconds, uint64_t songBytes)
{
    using Clock = std::chrono::steady_clock;
    PlayingRun run;
    // Each sample's time is taken on both sides of the position read, and a
    // sample whose read was held up (the thread lost its core) is left out.
    // The rate is the least-squares slope through the samples, so that a late
    // sample or two on a loaded machine moves it little.
    std::vector<std::pair<double, double>> samples; // seconds, bytes played (loops unrolled)
    const auto begin = Clock::now();
    uint64_t previous = MusicPosition();
    double unrolled = 0.0;
    for (;;) {
        const auto before = Clock::now();
        const uint64_t position = MusicPosition();
        const auto after = Clock::now();
        if (position < previous) {
            ++run.wraps;
            if (previous < songBytes - OneSecond / 5 || position > OneSecond / 5) run.steady = false;
            unrolled += static_cast<double>(songBytes);
        }
        previous = position;
        const double at = std::chrono::duration<double>(before - begin).count() +
                          std::chrono::duration<double>(after - before).count() / 2;
        if (after - before < std::chrono::milliseconds(2)) samples.emplace_back(at, unrolled + double(position));
        if (at > seconds) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    double meanT = 0.0, meanB = 0.0;
    for (const auto& [t, bytes] : samples) meanT += t, meanB += bytes;
    meanT /= double(samples.size());
    meanB /= double(samples.size());
    double covariance = 0.0, variance = 0.0;
    for (const auto& [t, bytes] : samples)
        covariance += (t - meanT) * (bytes - meanB), variance += (t - meanT) * (t - meanT);
    run.bytesPerSecond = variance > 0.0 ? covariance / variance : 0.0;
    return run;
}

// Waits, up to a generous limit, until the system's tick counter has moved on by `ms`.
bool WaitForTicks(uint32_t ms)
{
    const uint32_t start = TickMilliseconds();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (TickMilliseconds() - start < ms)
        if (std::chrono::steady_clock::now() > limit)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Waits, up to a generous limit, until the position has passed `bytes`.
bool WaitForPosition(uint64_t bytes)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (MusicPosition() < bytes)
        if (std::chrono::steady_clock::now() > limit)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}
}

TEST_F(ShowClock, HeldClockFollowsTheGivenTimeAndLoops)
{
    HoldShowClockAt(0.0);
    EXPECT_TRUE(StartMusic());
    HoldShowClockAt(0.25);
    EXPECT_EQ(MusicPosition(), OneSecond / 4);
    EXPECT_LT(MusicLevel(), 200u);
    HoldShowClockAt(0.75);
    EXPECT_NEAR(MusicLevel(), 16384.0, 1200.0);
    HoldShowClockAt(1.25); // the song is one second long
    EXPECT_EQ(MusicPosition(), OneSecond / 4);
    EXPECT_LT(MusicLevel(), 200u);
    // The end of the show frees the music; off screen the song stays readable.
    FreeMusic();
    HoldShowClockAt(0.75);
    EXPECT_NEAR(MusicLevel(), 16384.0, 1200.0);
}

TEST_F(ShowClock, MissingSongGivesASilentHeldClock)
{
    std::filesystem::remove(folder.file("song.mp3"));
    HoldShowClockAt(0.0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartMusic());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("song.mp3"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    HoldShowClockAt(100.0);
    EXPECT_EQ(MusicPosition(), 100 * OneSecond);
    EXPECT_EQ(MusicLevel(), 0u);
}

// The playing clock: a song heard through a device runs at the device's pace;
// a missing song gives a silent clock, and a song with no device to play on
// keeps time unheard, both at exactly 176400 bytes a second.
TEST_F(ShowClock, PlayingClockRunsAt176400BytesASecond)
{
    enum class Setup { Heard, NoSong, NoDevice };
    const struct {
        const char* what;
        Setup setup;
        double seconds;      // how long the position is watched
        double low, high;    // bounds on its rate, in bytes a second
        bool loops;          // the one-second song wraps round at least once
        int level;           // -1: not checked; 0: silent throughout; else the level once in the tone
        bool stopsWhenFreed; // freeing the music freezes the position
    } cases[] = {
        // Through a device the device sets the pace: SDL's dummy driver wakes
        // its thread by sleeping, so on a loaded machine it falls behind
        // (0.85x at a load of 20), while the position never runs ahead of
        // what was handed over.
        {"the song heard", Setup::Heard, 1.6, OneSecond * 0.7, OneSecond * 1.05, true, -1, true},
        {"no song", Setup::NoSong, 0.6, OneSecond * 0.98, OneSecond * 1.02, false, 0, false},
        {"no audio device", Setup::NoDevice, 0.6, OneSecond * 0.98, OneSecond * 1.02, false, 16384, false},
    };
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = previous ? previous : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteTestMp3(folder.file("song.mp3"), 44100, 2, 44100, ToneFrom(22050, 0.5, 44100)));
        if (c.setup == Setup::NoSong) std::filesystem::remove(folder.file("song.mp3"));
        if (c.setup == Setup::NoDevice) setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        testing::internal::CaptureStderr();
        // As the show does: loaded on a held clock, then played (with no
        // device, from half-way, in the tone).
        HoldShowClockAt(0.0);
        if (c.setup == Setup::NoDevice) {
            EXPECT_TRUE(StartMusic());
            PlayShowClockFrom(0.5);
            // A seek plays again from its moment: the missing device is said once.
            HoldShowClockAt(0.5);
            PlayShowClockFrom(0.5);
        } else {
            EXPECT_EQ(StartMusic(), c.setup == Setup::Heard);
            PlayShowClockFrom(0.0);
        }
        const std::string message = testing::internal::GetCapturedStderr();
        if (c.setup == Setup::NoDevice) {
            EXPECT_NE(message.find("audio"), std::string::npos) << message;
            const size_t said = message.find("without sound");
            EXPECT_NE(said, std::string::npos) << message;
            EXPECT_EQ(message.find("without sound", said + 1), std::string::npos) << message;
            EXPECT_GE(MusicPosition(), OneSecond / 2);
            // The level is read from the song even unheard.
            EXPECT_TRUE(WaitForPosition(OneSecond * 6 / 10));
        }
        if (c.level > 0) {
            EXPECT_NEAR(MusicLevel(), double(c.level), 1200.0);
        }
        const PlayingRun run = WatchPlayingPosition(c.seconds, c.setup == Setup::NoSong ? 0 : OneSecond);
        EXPECT_GT(run.bytesPerSecond, c.low);
        EXPECT_LT(run.bytesPerSecond, c.high);
        if (c.loops) {
            EXPECT_GE(run.wraps, 1);
        }
        EXPECT_TRUE(run.steady);
        if (c.level == 0) {
            EXPECT_EQ(MusicLevel(), 0u);
        }
        FreeMusic();
        if (c.stopsWhenFreed) {
            const uint64_t stopped = MusicPosition();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_EQ(MusicPosition(), stopped);
        }
        if (savedDriver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    }
}

// Held at a moment, the clock stands still with tickTime at that moment to
// the millisecond, whatever the song (a one-second song loops musicTime).
TEST_F(ShowClock, HeldClockStandsStillWithTickTimeAtTheMoment)
{
    ASSERT_TRUE(StartMusic());
    for (const double t : {0.0, 0.25, 1.5, 61.44, 195.5}) {
        SCOPED_TRACE(t);
        HoldShowClockAt(t);
        EXPECT_TRUE(ShowClockHeld());
        const ShowTime held = ShowClockNow();
        EXPECT_NEAR(held.tickTime, t, 0.0006);
        EXPECT_EQ(held.musicTime, MusicTimeFromBytes(BytesAtSeconds(t) % OneSecond));
        ASSERT_TRUE(WaitForTicks(2));
        EXPECT_EQ(ShowClockNow().tickTime, held.tickTime);
        EXPECT_EQ(ShowClockNow().musicTime, held.musicTime);
    }
}

// Paused, the clock holds the sample heard, with tickTime there; resumed,
// music and ticks run on from where they stood, not from where play began.
TEST_F(ShowClock, PauseHoldsTheSampleHeardAndResumeRunsOnFromIt)
{
    constexpr int TenSeconds = 441000;
    ASSERT_TRUE(WriteTestMp3(folder.file("song.mp3"), 44100, 2, TenSeconds, ToneFrom(0, 0.5, 44100)));
    HoldShowClockAt(0.0);
    ASSERT_TRUE(StartMusic());
    PlayShowClockFrom(2.0);
    EXPECT_FALSE(ShowClockHeld());
    ASSERT_TRUE(WaitForPosition(OneSecond * 21 / 10));

    PauseShowClock();
    EXPECT_TRUE(ShowClockHeld());
    const uint64_t heard = MusicPosition();
    const ShowTime paused = ShowClockNow();
    EXPECT_GE(heard, OneSecond * 21 / 10);
    EXPECT_NEAR(paused.tickTime, paused.musicTime, 0.0006);
    ASSERT_TRUE(WaitForTicks(2));
    EXPECT_EQ(MusicPosition(), heard);
    EXPECT_EQ(ShowClockNow().tickTime, paused.tickTime);

    // The playing tick counter's start is kept in single precision, as the
    // show keeps it: a tick time can read up to a millisecond off.
    ResumeShowClock();
    EXPECT_FALSE(ShowClockHeld());
    EXPECT_GE(MusicPosition(), heard);
    EXPECT_GE(ShowClockNow().tickTime, paused.tickTime - 0.001f);
    ASSERT_TRUE(WaitForPosition(heard + OneSecond / 10));
    EXPECT_GT(ShowClockNow().tickTime, paused.tickTime);
}

// Bytes and ticks to seconds in single precision: a second of the stream is
// exactly 1, and the tick counter's last value rounds to 4294967.5 s.
TEST(ClockArithmetic, ClockArithmeticIsSinglePrecision)
{
    EXPECT_EQ(MusicTimeFromBytes(0), 0.0f);
    EXPECT_EQ(MusicTimeFromBytes(176400), 1.0f);
    EXPECT_EQ(MusicTimeFromBytes(176400ull * 195), 195.0f);
    EXPECT_EQ(MusicTimeFromBytes(176400ull * 195 / 2), 97.5f);
    EXPECT_EQ(TickSeconds(1500), 1.5f);
    EXPECT_EQ(TickSeconds(4294967295u), 4294967.5f);
}

// Seconds to a byte position: whole frames of output.
TEST(ClockArithmetic, SecondsBecomeWholeFramesOfBytes)
{
    EXPECT_EQ(BytesAtSeconds(1.0), 176400u);
    EXPECT_EQ(BytesAtSeconds(-3.0), 0u);
    EXPECT_EQ(BytesAtSeconds(0.5) % 4, 0u);
    // Far past any song the position saturates instead of overflowing.
    EXPECT_EQ(BytesAtSeconds(1e308), BytesAtSeconds(1e300));
    EXPECT_GT(BytesAtSeconds(1e308), BytesAtSeconds(1e9));
}
