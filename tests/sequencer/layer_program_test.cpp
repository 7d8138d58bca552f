#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "effects/layer_program.h"
#include "loader/data_paths.h"
#include "sequencer/overlay_kit.h"
#include "support/gl_fixture.h" // DefaultDataFolder

namespace {
constexpr double End = 195.5;

struct ShowRun {
    std::vector<std::vector<uint8_t>> frames;
    int programLayers = 0; // layers the shader drew
};

// The whole show frame after frame from a fresh start, every layer drawn
// (none skipped), through the layer shader or the fixed-function stage.
ShowRun PlayShow(int width, int height, double step, bool program)
{
    SetInvisibleLayersSkipped(false);
    SetLayerProgramUsed(program);
    ShowRun run;
    const int before = LayerProgramQuadCount();
    OfflineShow show;
    std::string error;
    if (!show.start(OfflineOptions{width, height}, &error)) {
        ADD_FAILURE() << error;
        return run;
    }
    for (double t = 0.0; t <= End; t += step) run.frames.push_back(show.renderNext(t));
    run.programLayers = LayerProgramQuadCount() - before;
    return run;
}
}

// Pictures shrunk (160x120, every beat window's neighbourhood) and enlarged
// (1024x768); the segments after the flights draw their layers with fog on.
TEST(LayerProgram, DrawsEveryFrameOfTheShowExactlyAsTheFixedFunctionStage)
{
    const std::string previous = DataFolder();
    SetDataFolder(DefaultDataFolder());
    const struct {
        int width, height;
        double step;
    } cases[] = {{160, 120, 0.25}, {1024, 768, 2.5}};
    for (const auto& c : cases) {
        const ShowRun plain = PlayShow(c.width, c.height, c.step, false);
        const ShowRun drawn = PlayShow(c.width, c.height, c.step, true);
        EXPECT_EQ(plain.programLayers, 0);
        // Every segment but the flights' beat windows draws layers.
        EXPECT_GT(drawn.programLayers, int(plain.frames.size()));
        ASSERT_EQ(drawn.frames.size(), plain.frames.size());
        int differing = 0;
        for (size_t i = 0; i < plain.frames.size(); ++i) {
            if (drawn.frames[i] == plain.frames[i]) continue;
            int pixels = 0;
            for (size_t p = 0; p < plain.frames[i].size(); p += 4)
                pixels += std::memcmp(&plain.frames[i][p], &drawn.frames[i][p], 4) != 0;
            if (++differing <= 5)
                ADD_FAILURE() << c.width << "x" << c.height << ": the frame at " << i * c.step << " s has " << pixels
                              << " pixels that differ";
        }
        EXPECT_EQ(differing, 0) << c.width << "x" << c.height;
    }
    SetInvisibleLayersSkipped(true);
    SetLayerProgramUsed(true);
    SetDataFolder(previous);
}
