#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "platform/gl.h"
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

// What earlier frames leave behind, and a moment that must not see it.
struct Case {
    double earlier; // rendered first, in the same show
    double t;
    const char* what;
};
const Case Cases[] = {
    {110.0, 65.0, "fog left on by the mast flight, then the block scene without fog"},
    {125.0, 45.0, "fog left on by the pillars, then the box tunnel"},
    {58.0, 50.0, "a later beat picture, then an earlier one"},
    {117.0, 106.0, "a later mast layout, then an earlier one"},
    {80.0, 40.0, "the winding tunnel's projection, then the box tunnel"},
    {150.0, 75.0, "the fogged block scene, then the winding tunnel"},
    {150.0, 64.0, "the block scene's later spin and trails, then its earlier ones"},
    {190.0, 8.0, "the end, then the first segment"},
    {40.0, 110.0, "the box tunnel, then the mast flight (forwards)"},
};

// GL names of textures and display lists in use in the current context, up to a bound well past the show's.
int LiveGlObjects()
{
    int count = 0;
    for (GLuint name = 1; name < 4096; ++name) count += (glIsTexture(name) == GL_TRUE) + (glIsList(name) == GL_TRUE);
    return count;
}

// Whatever an offline show rendered before, the frame at T is the frame a
// fresh show renders at T: state that earlier frames leave behind (fog from
// the flights, the beat picture, the mast's layout, a tunnel's projection)
// never leaks into it.
TEST(OfflineReset, RenderingAfterAnotherMomentGivesTheFreshFrame)
{
    SetDataFolder(DefaultDataFolder());
    for (const Case& c : Cases) {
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

// The live show's seeks go back in the same context: the state loading left
// comes back, and what was loaded or made stays. Each frame after a rewind is
// the fresh show's, and no texture or display list is made again.
TEST(OfflineReset, RewindingInTheSameContextGivesTheFreshFrameAndMakesNothingNew)
{
    SetDataFolder(DefaultDataFolder());
    // First, as a fresh show of their own (which takes the shared records over).
    std::vector<std::vector<uint8_t>> fresh;
    for (const Case& c : Cases) fresh.push_back(FreshFrame(c.t));

    OfflineShow show;
    std::string error;
    ASSERT_TRUE(show.start({Width, Height}, &error)) << error;
    // Every scene once, so that every set-up has made what it makes.
    for (double t : {8.0, 20.0, 40.0, 64.0, 80.0, 110.0, 125.0, 150.0}) ASSERT_FALSE(show.renderAt(t).empty());
    const int objects = LiveGlObjects();
    EXPECT_GT(objects, 0);
    for (size_t i = 0; i < std::size(Cases); ++i) {
        const Case& c = Cases[i];
        ASSERT_TRUE(show.rewind());
        ASSERT_FALSE(show.renderAt(c.earlier).empty());
        // State that no set-up of the show's sets back: the rewind must.
        glEnable(GL_FOG);
        glEnable(GL_LIGHTING);
        glMatrixMode(GL_TEXTURE);
        glScalef(2.0f, 2.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        ASSERT_TRUE(show.rewind());
        const std::vector<uint8_t> after = show.renderAt(c.t);
        ASSERT_EQ(after.size(), fresh[i].size()) << c.what;
        EXPECT_EQ(DifferingPixels(after, fresh[i]), 0)
            << c.what << ": " << c.t << " s rewound after " << c.earlier << " s differs from a fresh render";
        EXPECT_EQ(LiveGlObjects(), objects) << c.what;
    }
}
