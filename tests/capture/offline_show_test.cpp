#include <gtest/gtest.h>

#include <string>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "platform/gl.h"
#include "sequencer/timeline.h"
#include "shell/show_state.h"
#include "support/song_fixture.h"
#include "support/temp_folder.h"

// A two-second song: silence, then a half-scale tone from one second on.
TEST(OfflineShow, RendersOnAHeldClockAgainAndAgain)
{
    TempFolder folder;
    ASSERT_TRUE(WriteTestMp3(folder.file("song.mp3"), 44100, 2, 88200, ToneFrom(44100, 0.5, 44100)));
    SetDataFolder(folder.path());
    testing::internal::CaptureStderr(); // the loaders report the missing pictures
    for (int run = 0; run < 2; ++run) {
        OfflineShow show;
        std::string error;
        ASSERT_TRUE(show.start(OfflineOptions{160, 120}, &error)) << error;
        EXPECT_EQ(show.width(), 160);
        EXPECT_EQ(show.height(), 120);
        EXPECT_TRUE(loadingComplete);
        EXPECT_EQ(show.renderAt(1.5).size(), 160u * 120u * 4u);
        EXPECT_NEAR(demoClock.musicTime, 1.5f, 1e-4f);
        EXPECT_EQ(demoClock.tickTime, demoClock.musicTime);
        EXPECT_NEAR(demoClock.soundLevel, 0.5f, 0.04f);
        show.drawOnly(0.5);
        EXPECT_LT(demoClock.soundLevel, 0.01f);

        // Past the end the show reports its end, but off screen nothing is torn
        // down: the next frame still reads the song, and the matrix stack is even.
        show.renderNext(ShowEndTime + 1.0);
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        show.renderNext(1.5);
        EXPECT_NEAR(demoClock.soundLevel, 0.5f, 0.04f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    testing::internal::GetCapturedStderr();
}
