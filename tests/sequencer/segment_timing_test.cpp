/*
 * Tests the sequencer's timing tables and helpers at the single-precision music times the clock
 * produces. Below and Above step one float down or up, and FirstAt finds the first float at or
 * after a double bound. ExpectDoubleBounds uses these to check every window's first and last float
 * against a whole window set. The remaining tests pin exact boundary floats for segments 1, 2 and
 * 9, check that the segment 2 kick is an integer, and check fade values at set moments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sequencer/segment_timing.h"

namespace {
float Below(float t)
{
    // Every time passed in here is positive, so the result is the largest float strictly below t.
    return std::nextafter(t, 0.0f);
}
float Above(float t)
{
    return std::nextafter(t, std::numeric_limits<float>::infinity());
}

// The first single-precision music time at or after a double bound.
float FirstAt(double bound)
{
    float t = static_cast<float>(bound);
    // When the float nearest the bound rounds under it, the next float up is the first one inside.
    // The comment in the segment 2 test says 47.752f lies below 47.752, so FirstAt(47.752) would
    // give Above(47.752f).
    return static_cast<double>(t) < bound ? Above(t) : t;
}

// Every window holds exactly the single-precision times within its double bounds.
template <std::size_t N>
void ExpectDoubleBounds(const BeatWindows<N>& windows, const char* name)
{
    // Each edge is checked against the whole set rather than the one window. So these expectations
    // hold only while windows in a set neither touch nor overlap.
    for (const BeatWindow& window : windows) {
        const float first = FirstAt(window.from);
        const float end = FirstAt(window.below);
        EXPECT_TRUE(InAnyWindow(first, windows)) << name << " " << window.from;
        EXPECT_FALSE(InAnyWindow(Below(first), windows)) << name << " " << window.from;
        EXPECT_TRUE(InAnyWindow(Below(end), windows)) << name << " " << window.below;
        EXPECT_FALSE(InAnyWindow(end, windows)) << name << " " << window.below;
    }
}
}

TEST(SegmentTiming, DoublePrecisionWindowsHoldTheirFirstTimeAndNotTheirEnd)
{
    ExpectDoubleBounds(segment1::ScrollWindows, "segment 1 scroll");
    ExpectDoubleBounds(segment4::FlashWindows, "segment 4 flash");
    ExpectDoubleBounds(segment4::KickWindows, "segment 4 kick");
    ExpectDoubleBounds(segment5::ScrollWindows, "segment 5 scroll");
    ExpectDoubleBounds(segment6::FlightWindows, "segment 6 flight");
    ExpectDoubleBounds(segment6::ScrollWindows, "segment 6 scroll");
    ExpectDoubleBounds(segment6::ZoomWindows, "segment 6 zoom");
    ExpectDoubleBounds(segment7::SecondLayoutWindows, "segment 7 layout");
    ExpectDoubleBounds(segment7::ZoomWindows, "segment 7 zoom");
}

TEST(SegmentTiming, Segment1ShowsTheScrollAt27_718Exactly)
{
    EXPECT_TRUE(InAnyWindow(27.718f, segment1::ScrollWindows));
    EXPECT_FALSE(InAnyWindow(Below(27.718f), segment1::ScrollWindows));
    // The frame just before the scroll still falls under the layers' double bound.
    EXPECT_LT(static_cast<double>(Below(27.718f)), segment1::LayersBelow);
    // 29.4f lies just below 29.4 and so still scrolls; the next float is black.
    EXPECT_TRUE(InAnyWindow(29.4f, segment1::ScrollWindows));
    // The next float above 29.4f is above 29.4 in double precision, so it falls outside the
    // window.
    EXPECT_FALSE(InAnyWindow(Above(29.4f), segment1::ScrollWindows));
}

TEST(SegmentTiming, Segment2ImageWindowsCompareInSinglePrecision)
{
    struct Case {
        float t;
        int image;
    };
    // 47.752f is below 47.752 in double precision, so a double comparison would miss it.
    const Case cases[] = {
        {47.752f, 25}, {Below(47.752f), 0}, {Below(48.002f), 25}, {48.002f, 0}, {49.8f, 26},  {51.6f, 28}, {53.6f, 23},
        {55.5f, 24},   {57.4f, 22},         {59.3f, 27},          {61.195f, 7}, {61.445f, 0}, {40.0f, 0},
    };
    // BeatImageWindowAt gives the image number whose window holds t and 0 outside every window.
    // This covers a gap (61.445) and a time before the first window (40.0).
    for (const Case& c : cases) EXPECT_EQ(BeatImageWindowAt(c.t), c.image) << c.t;
}

TEST(SegmentTiming, Segment2KickIsAnInteger)
{
    // Truncated, not rounded: 0.99 at this time gives 31 and 1.0 gives 32, consistent with a
    // level-scaled kick of 32. Silence gives 0.
    EXPECT_EQ(Segment2Kick(40.0f, 0.99f), 31);
    EXPECT_EQ(Segment2Kick(40.0f, 1.0f), 32);
    EXPECT_EQ(Segment2Kick(40.0f, 0.0f), 0);
    // Inside image 25's window the kick is 20 whatever the level, as the next case with level 0
    // shows.
    EXPECT_EQ(Segment2Kick(47.8f, 0.99f), 20);
    EXPECT_EQ(Segment2Kick(47.8f, 0.0f), 20);
}

TEST(SegmentTiming, Segment9ShowsTheLatestStepBefore133_49)
{
    struct Case {
        float t;
        int image; // 0: none
        float factor;
    };
    const Case cases[] = {
        {121.0f, 0, 0.0f},
        {Below(FirstAt(123.593)), 0, 0.0f},
        {FirstAt(123.593), 10, 25.0f},
        {125.6f, 11, 43.0f},
        {128.0f, 12, 35.0f},
        {130.0f, 13, 23.0f},
        {132.0f, 14, 30.0f},
        {Below(FirstAt(133.49)), 14, 30.0f},
        {133.49f, 0, 0.0f},
        {136.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const ImageStep* step = PillarStepAt(c.t);
        if (c.image == 0) {
            EXPECT_EQ(step, nullptr) << c.t;
        } else {
            // ASSERT stops the test here, so a null step is never dereferenced on the next lines.
            ASSERT_NE(step, nullptr) << c.t;
            EXPECT_EQ(step->image, c.image) << c.t;
            EXPECT_EQ(step->factor, c.factor) << c.t;
        }
    }
}

TEST(SegmentTiming, FadesEndWhereTheShowSaysTheyDo)
{
    struct Case {
        const char* what;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"segment 3 white at its start", FadeDown(61.446f, segment3::Start, VeilFade), 1.0f},
        {"segment 3 clear at 62.173", FadeDown(62.173f, segment3::Start, VeilFade), 0.0f},
        {"segment 5 clear at 85.209", FadeDown(85.209f, segment5::Start, VeilFade), 0.0f},
        {"segment 8 white at 120.957", FadeUp(120.957f, segment8::VeilOutFrom, VeilFade), 1.0f},
        {"segment 10 clear at 137.048", FadeDown(137.048f, segment10::Start, VeilFade), 0.0f},
        {"segment 3 white at its end", FadeUp(69.117f, segment3::VeilOutFrom, VeilFade), 1.0f},
        {"drift layer full at 20.718", 20.718f * DriftLayerFade, 1.0f},
        {"red layer full at 27.718", 27.718f * RedLayerFade, 1.0f},
        {"red layer gone at 192.5", FadeDown(192.5f, segment13::Start, segment13::RedLayerFadeOut), 0.0f},
        {"image 17 black at 195.5", FadeDown(195.5f, segment13::Start, segment13::LastImageFadeOut), 0.0f},
    };
    // The 2e-4 tolerance absorbs float rounding, for example in 20.718f * DriftLayerFade.
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 2e-4f) << c.what;
}
