#include <gtest/gtest.h>

#include "base/song_pcm.h"

TEST(SongPcm, PositionsLoopAndLevelsLookBack20Ms)
{
    EXPECT_EQ(LoopedPosition(100, 50, 0), 150u);
    EXPECT_EQ(LoopedPosition(176000, 800, 176400), 400u);

    SongPcm song;
    song.samples.assign(44100 * 2, 0);
    song.samples[1000 * 2] = -32768;               // left, at frame 1000
    song.samples[3000 * 2 + 1] = 30000;            // right only: never counted
    EXPECT_EQ(LeftPeakBefore(song, 1000 * 4), 0u); // the window ends before frame 1000
    EXPECT_EQ(LeftPeakBefore(song, 1001 * 4), 32768u);
    EXPECT_EQ(LeftPeakBefore(song, (1000 + 882) * 4), 32768u);
    EXPECT_EQ(LeftPeakBefore(song, (1001 + 882) * 4), 0u); // 20 ms later it has left the window
    EXPECT_EQ(LeftPeakBefore(song, 3001 * 4), 0u);
    EXPECT_EQ(LeftPeakBefore(SongPcm{}, 4000), 0u);
    EXPECT_EQ(LeftPeakBefore(song, 1ull << 40), 0u);
}
