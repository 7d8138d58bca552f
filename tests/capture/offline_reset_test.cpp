#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "support/gl_fixture.h" // DefaultDataFolder

namespace {
constexpr int Width = 160;
constexpr int Height = 120;

std::vector<uint8_t> FreshFrame(double t)
{
    OfflineShow show;
    std::string error;
    EXPECT_TRUE(show.start({Width, Height}, &error)) << error;
    return show.renderAt(t);
}

// Pixels (of width x height) that differ in any channel, for the failure message.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int count = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}
}

// Whatever an offline show rendered before, the frame at T is the frame a
// fresh show renders at T: state that earlier frames leave behind (fog from
// the flights, the beat picture, the mast's layout, a tunnel's projection)
// never leaks into it.
TEST(OfflineReset, RenderingAfterAnotherMomentGivesTheFreshFrame)
{
    SetDataFolder(DefaultDataFolder());
    struct Case {
        double earlier; // rendered first, in the same show
        double t;
        const char* what;
    };
    const Case cases[] = {
        {110.0, 65.0, "fog left on by the mast flight, then the block scene without fog"},
        {125.0, 45.0, "fog left on by the pillars, then the box tunnel"},
        {58.0, 50.0, "a later beat picture, then an earlier one"},
        {117.0, 106.0, "a later mast layout, then an earlier one"},
        {80.0, 40.0, "the winding tunnel's projection, then the box tunnel"},
        {150.0, 75.0, "the fogged block scene, then the winding tunnel"},
        {40.0, 110.0, "the box tunnel, then the mast flight (forwards)"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> fresh = FreshFrame(c.t);
        OfflineShow show;
        std::string error;
        ASSERT_TRUE(show.start({Width, Height}, &error)) << error;
        ASSERT_FALSE(show.renderAt(c.earlier).empty());
        const std::vector<uint8_t> after = show.renderAt(c.t);
        ASSERT_EQ(after.size(), fresh.size()) << c.what;
        EXPECT_EQ(DifferingPixels(after, fresh), 0)
            << c.what << ": " << c.t << " s after " << c.earlier << " s differs from a fresh render";
    }
}
