/*
 * Checks how NextFrameTick picks the next frame's tick and start time on a 20 ms period. A frame
 * that finishes early waits for lastTick plus one period, and a late frame starts at once. When
 * two or more periods have passed, the tick moves to the last whole period, so missed frames are
 * dropped instead of drawn in a burst. The cases include the 32-bit counter wrapping past zero.
 */
#include <gtest/gtest.h>

#include "shell/frame_timer.h"

TEST(FrameTimer, ALateFrameIsFollowedAtOnceAndNeverByABurst)
{
    const struct {
        const char* what;
        uint32_t lastTick, now;
        FrameTick next;
    } cases[] = {
        {"on time: wait for the next tick", 1000, 1012, {1020, 1020}},
        {"finished at once", 1000, 1000, {1020, 1020}},
        {"exactly due: at once", 1000, 1020, {1020, 1020}},
        {"late: at once, answering the tick that fell", 1000, 1031, {1020, 1031}},
        {"just short of two periods", 1000, 1039, {1020, 1039}},
        {"two periods late: one frame, the last tick", 1000, 1040, {1040, 1040}},
        {"many periods late (a stall): one frame", 1000, 6007, {6000, 6007}},
        {"the counter wrapping, on time", 0xFFFFFFF0u, 0xFFFFFFF8u, {0x00000004u, 0x00000004u}},
        {"the counter wrapping, late", 0xFFFFFFF0u, 0x00000010u, {0x00000004u, 0x00000010u}},
        {"the counter wrapping, a period late", 0xFFFFFFF0u, 0x0000001Du, {0x00000018u, 0x0000001Du}},
    };
    for (const auto& c : cases) {
        const FrameTick next = NextFrameTick(c.lastTick, c.now, 20);
        EXPECT_EQ(next.tick, c.next.tick) << c.what;
        EXPECT_EQ(next.startAt, c.next.startAt) << c.what;
    }

    // Frames of 30 ms on a 20 ms timer: back to back, each answering the
    // tick that fell while the one before drew; none of them waits.
    FrameTick frame{0, 0};
    // Trace: from {0, 0} the first frame finishes at 30 and answers tick 20. The next finishes at
    // 60, two periods past 20, so it answers tick 60 and skips tick 40.
    for (int i = 0; i < 50; ++i) {
        const uint32_t finished = frame.startAt + 30;
        const FrameTick next = NextFrameTick(frame.tick, finished, 20);
        EXPECT_EQ(next.startAt, finished) << i;
        // Ticks start at 0 and only move by whole periods, so each stays a multiple of 20.
        EXPECT_EQ(next.tick % 20, 0u) << i;
        EXPECT_LE(finished - next.tick, 20u) << i; // never more than one tick owed
        frame = next;
    }
}
