/*
 * Renders the two flight scenes into the GL fixture's framebuffer and checks the pictures by
 * colour. The scenes are DrawBlockFlight, with mast, crossbars and sphere, and DrawPillarFlight.
 * Each texture slot gets a solid primary colour, so counting pixels dominated by green, blue or
 * red shows which parts were drawn. The fixture loads the tunnel's 100-degree perspective before
 * each test. Afterwards it resets the twist path, which is global, to Fastest. One test draws
 * every case through the plain, batched and fastest twist paths, each in a fresh context. It
 * requires the pictures to agree on at least 98% of pixels and the GL state left behind to match
 * exactly.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader/startup_loading.h"
#include "platform/gl.h"
#include "scenes/flights.h"
#include "scenes/twist/twist.h"
#include "shell/camera.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"
#include "texgen/texture_programs.h"

namespace {

class FlightsRender : public GlFixture {
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        textureTable.generated[0] = SolidTexture(0, 0, 255); // crossbars
        textureTable.generated[1] = SolidTexture(255, 0, 0); // sphere
        textureTable.generated[3] = SolidTexture(0, 255, 0); // mast and pillars
        // The flight scenes are checked under the projection the show leaves them, not the
        // fixture's default.
        LoadTunnelPerspective();
    }
    void TearDown() override
    {
        // The twist path is global state; without this reset a test that chose Plain or Batched
        // would change the tests after it.
        SetTwistPath(TwistPath::Fastest);
        GlFixture::TearDown();
    }
    // The 100-degree perspective the winding tunnel leaves loaded.
    static void LoadTunnelPerspective()
    {
        camera.fovY = 100.0f;
        // The projection is rebuilt from camera.fovY, so fovY must be set first.
        SetProjectionAndCamera();
    }
    // The show's own generated textures 1, 2 and 4 (crossbars, sphere, mast
    // and pillars), computed once: the comparison needs their fine detail.
    static void UseGeneratedTextures()
    {
        static const std::vector<std::vector<uint32_t>> pixels = [] {
            const TextureProgram programs[] = {TextureProgramList[0], TextureProgramList[1], TextureProgramList[3], {}};
            auto buffers = RunTexturePrograms(programs, nullptr);
            // Each buffer is converted in place before its bytes are uploaded below.
            for (auto& buffer : buffers) ConvertGeneratedPixels(buffer);
            return buffers;
        }();
        const int slots[] = {0, 1, 3};
        for (int i = 0; i < 3; ++i) {
            // Each buffer holds one uint32_t per pixel, read here as LayerPixels*4 RGBA bytes.
            const auto* bytes = reinterpret_cast<const uint8_t*>(pixels[size_t(i)].data());
            // Programs 0, 1 and 3 go into the slots with the same indices, replacing the solid
            // colours from SetUp.
            textureTable.generated[slots[i]] =
                TextureFromTexels(LayerSize, LayerSize, std::vector<uint8_t>(bytes, bytes + LayerPixels * 4));
        }
    }
    void Frame(void (*draw)())
    {
        // Depth testing is turned on for every frame. The push/pop pair restores the current
        // matrix, so each draw starts from the camera SetProjectionAndCamera set up.
        glEnable(GL_DEPTH_TEST);
        glPushMatrix();
        draw();
        glPopMatrix();
    }
    struct Counts {
        int green = 0, blue = 0, red = 0, brightest = 0;
    };
    Counts CountColours()
    {
        Counts counts;
        const auto pixels = Capture();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgba p = PixelAt(pixels, width, x, y);
                // A channel counts as dominant when it exceeds twice the sum of the other two plus
                // 20. A fogged green (0,90,0) counts; a grey (80,80,80) does not.
                if (p.g > 2 * (p.r + p.b) + 20) ++counts.green;
                if (p.b > 2 * (p.r + p.g) + 20) ++counts.blue;
                if (p.r > 2 * (p.g + p.b) + 20) ++counts.red;
                counts.brightest = std::max({counts.brightest, p.r, p.g, p.b});
            }
        return counts;
    }
};

TEST_F(FlightsRender, MastStandsInFogInFrontOfTheSphere)
{
    for (int layout : {0, 1, 2}) {
        FlightLayout = layout;
        // Each layout is drawn at its own time: 1.5, 2.5 and 3.5.
        demoClock.tickTime = 1.5f + layout;
        Frame(DrawBlockFlight);
        const Counts counts = CountColours();
        SavePng("mast_flight_layout" + std::to_string(layout));
        EXPECT_GT(counts.green, 5000) << "layout " << layout;
        EXPECT_GT(counts.blue, 500) << "layout " << layout;
        EXPECT_GT(counts.red, 50000) << "layout " << layout;
        // Fog darkens everything: nothing is drawn at full strength.
        EXPECT_LT(counts.brightest, 235) << "layout " << layout;
    }
    // The sphere, tens of units away, is fogged well below full red.
    const Rgba corner = Pixel(5, 5);
    EXPECT_GT(corner.r, 60);
    EXPECT_LT(corner.r, 200);

    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP);
    GLfloat density = 0, colour[4] = {1, 1, 1, 1};
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_FLOAT_EQ(density, 0.025f);
    // A fog colour of all zeros, alpha included, makes fog fade towards black.
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // The scene leaves the 100-degree field of view it was given.
    EXPECT_EQ(camera.fovY, 100.0f);
}

TEST_F(FlightsRender, PillarsIgnoreTheLayoutAndLeaveNoCrossbars)
{
    // Layout 2 is set, yet no crossbar blue may appear: the pillar scene does not read the layout.
    FlightLayout = 2;
    demoClock.tickTime = 0.0f;
    Frame(DrawPillarFlight);
    SavePng("pillar_flight");
    const Counts counts = CountColours();
    EXPECT_GT(counts.green, 20000);
    EXPECT_EQ(counts.blue, 0);
    EXPECT_GT(counts.red, 20000);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
}

// GL state the rest of the show can see after a flight frame.
struct LeftState {
    // Starting values are not valid results of these queries, so a skipped read would show up as a
    // mismatch.
    GLint texture = -1, fogSource = -1, matrixMode = -1, scissor[4] = {-1, -1, -1, -1};
    GLboolean arrays[3] = {GL_TRUE, GL_TRUE, GL_TRUE};
    GLfloat modelview[16] = {}, projection[16] = {}, colour[4] = {};

    static LeftState Read()
    {
        LeftState s;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetIntegerv(GL_FOG_COORDINATE_SOURCE, &s.fogSource);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_SCISSOR_BOX, s.scissor);
        s.arrays[0] = glIsEnabled(GL_VERTEX_ARRAY);
        s.arrays[1] = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
        s.arrays[2] = glIsEnabled(GL_FOG_COORDINATE_ARRAY);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        return s;
    }
    // Every field is compared exactly, floats included, so the batched paths must leave
    // bit-identical matrices and colour.
    void ExpectSame(const LeftState& o, const std::string& where) const
    {
        EXPECT_EQ(texture, o.texture) << where;
        EXPECT_EQ(fogSource, o.fogSource) << where;
        EXPECT_EQ(matrixMode, o.matrixMode) << where;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(scissor[i], o.scissor[i]) << where;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(arrays[i], o.arrays[i]) << where;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], o.modelview[i]) << where;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(projection[i], o.projection[i]) << where;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(colour[i], o.colour[i]) << where;
    }
};

// The batched strips, with and without scissor arrays, against the
// display-list loop they stand in for: where two strips overlap, nearly equal
// depths may tie the other way; anywhere else the pictures agree.
TEST_F(FlightsRender, BatchedStripsGiveThePlainLoopsPicture)
{
    struct Case {
        int width, height;
        bool mast;
        int layout;
        float time;
    };
    // The cases vary window size, scene, layout and time, including late times such as 95.25.
    const Case cases[] = {
        {640, 480, true, 0, 1.5f},  {640, 480, true, 1, 2.7f},    {640, 480, true, 2, 40.0f},
        {640, 480, false, 0, 3.3f}, {800, 600, true, 0, 7.1f},    {1024, 768, false, 0, 12.0f},
        {320, 200, true, 1, 0.5f},  {1024, 768, true, 1, 95.25f},
    };
    const TwistPath paths[] = {TwistPath::Plain, TwistPath::Batched, TwistPath::Fastest};
    const char* names[] = {"plain", "batched", "fastest"};
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  (c.mast ? " mast layout " + std::to_string(c.layout) : " pillars") + " at " +
                                  std::to_string(c.time);
        std::vector<uint8_t> pictures[3];
        LeftState states[3];
        for (int p = 0; p < 3; ++p) {
            // Each path gets a fresh context, so no GL state carries over from the previous path;
            // textures are uploaded again into it from the cached pixels.
            StartContext(c.width, c.height);
            UseGeneratedTextures();
            LoadTunnelPerspective();
            SetTwistPath(paths[p]);
            FlightLayout = c.layout;
            demoClock.tickTime = c.time;
            Frame(c.mast ? DrawBlockFlight : DrawPillarFlight);
            // LastTwistPath shows that the requested path really drew, rather than falling back to
            // another.
            EXPECT_EQ(LastTwistPath(), paths[p]) << where;
            states[p] = LeftState::Read();
            pictures[p] = Capture();
            // &c - cases is the index of the current case.
            if (p == 2) SavePng("flight_batched_" + std::to_string(&c - cases));
        }
        for (int p = 1; p < 3; ++p) {
            const std::string what = where + ", " + names[p];
            states[p].ExpectSame(states[0], what);
            int differing = 0;
            // Pixels are 4 bytes; only RGB is compared, with a tolerance of 2 per channel, and the
            // break counts each pixel once.
            for (size_t i = 0; i < pictures[0].size(); i += 4) {
                for (int k = 0; k < 3; ++k) {
                    if (std::abs(int(pictures[0][i + k]) - int(pictures[p][i + k])) > 2) {
                        ++differing;
                        break;
                    }
                }
            }
            // A 640×480 frame has 307200 pixels, so at most 6144 may differ.
            const double share = double(differing) / (c.width * c.height);
            EXPECT_LE(share, 0.02) << what;
            std::printf("%s: %.3f%% of pixels differ\n", what.c_str(), 100.0 * share);
        }
    }
}

TEST_F(FlightsRender, BatchedStripsFallBackWhereTheViewportIsNotTheWindow)
{
    // With a viewport narrower than the window the batched strips are not used and drawing falls
    // back to Plain; once the full viewport is restored, Fastest is used again.
    glViewport(0, 0, width / 2, height);
    FlightLayout = 0;
    demoClock.tickTime = 1.5f;
    Frame(DrawBlockFlight);
    EXPECT_EQ(LastTwistPath(), TwistPath::Plain);
    glViewport(0, 0, width, height);
    Frame(DrawBlockFlight);
    EXPECT_EQ(LastTwistPath(), TwistPath::Fastest);
}

} // namespace
