#include <gtest/gtest.h>

#include "platform/gl.h"
#include "sequencer/gl_check.h"
#include "support/gl_fixture.h"

using GlCheck = GlFixture;

TEST_F(GlCheck, FrameCheckReportsEachGlErrorOnce)
{
    SetFrameGlChecks(true);
    EXPECT_EQ(CheckFrameGlErrors(1.0f), 0);
    glEnable(0x7FFF); // not a capability: GL_INVALID_ENUM
    glBindTexture(0x7FFF, 0);
    EXPECT_EQ(CheckFrameGlErrors(2.0f), 1); // GL keeps one flag per kind of error
    EXPECT_EQ(CheckFrameGlErrors(3.0f), 0);
}
