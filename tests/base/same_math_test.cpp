#include "base/same_math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {
constexpr double Pi = 3.14159265358979323846;

// Against the C library over a long sweep of arguments, both signs, every
// quadrant and far from zero: within a few units in the last place of 1.
TEST(SameMath, SineAndCosineFollowTheCLibraryToTheLastBits)
{
    double worstSin = 0.0, worstCos = 0.0;
    for (int i = -400000; i <= 400000; ++i) {
        const double x = i * 0.0123456789;
        worstSin = std::max(worstSin, std::fabs(SameSin(x) - std::sin(x)));
        worstCos = std::max(worstCos, std::fabs(SameCos(x) - std::cos(x)));
    }
    for (const double x : {123456.789, -987654.321, 999999.5}) {
        worstSin = std::max(worstSin, std::fabs(SameSin(x) - std::sin(x)));
        worstCos = std::max(worstCos, std::fabs(SameCos(x) - std::cos(x)));
    }
    EXPECT_LE(worstSin, 4 * DBL_EPSILON);
    EXPECT_LE(worstCos, 4 * DBL_EPSILON);
}

TEST(SameMath, KnownAngles)
{
    struct Case {
        double x, sine, cosine;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0},
        {Pi / 6, 0.5, std::sqrt(3.0) / 2},
        {Pi / 4, std::sqrt(0.5), std::sqrt(0.5)},
        {Pi / 2, 1.0, 0.0},
        {Pi, 0.0, -1.0},
        {-Pi / 2, -1.0, 0.0},
        {3 * Pi / 2, -1.0, 0.0},
        {-5 * Pi / 3, std::sqrt(3.0) / 2, 0.5},
        {201 * Pi, 0.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(SameSin(c.x), c.sine, 1e-13);
        EXPECT_NEAR(SameCos(c.x), c.cosine, 1e-13);
    }
    EXPECT_EQ(SameSin(0.0), 0.0);
    EXPECT_EQ(SameCos(0.0), 1.0);
    EXPECT_EQ(SameCos(Pi), -1.0);
}

// The float forms are the double ones rounded once, so within half a float
// unit of the true value and at most one unit from the C library's.
TEST(SameMath, SinglePrecisionIsTheDoubleRoundedOnce)
{
    for (int i = -20000; i <= 20000; ++i) {
        const float x = i * 0.0377f;
        ASSERT_EQ(SameSin(x), static_cast<float>(SameSin(static_cast<double>(x)))) << x;
        ASSERT_EQ(SameCos(x), static_cast<float>(SameCos(static_cast<double>(x)))) << x;
        ASSERT_LE(std::fabs(SameSin(x) - std::sin(x)), FLT_EPSILON) << x;
        ASSERT_LE(std::fabs(SameCos(x) - std::cos(x)), FLT_EPSILON) << x;
    }
}

TEST(SameMath, NonFiniteGivesNaNAndHugeStaysOnTheCircle)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(SameSin(x))) << x;
        EXPECT_TRUE(std::isnan(SameCos(x))) << x;
    }
    for (const double x : {1.0e7, -3.0e12, 1.0e300, -DBL_MAX, DBL_MAX}) {
        SCOPED_TRACE(x);
        const double s = SameSin(x), c = SameCos(x);
        ASSERT_TRUE(std::isfinite(s) && std::isfinite(c));
        EXPECT_NEAR(s * s + c * c, 1.0, 1e-12);
    }
}
}
