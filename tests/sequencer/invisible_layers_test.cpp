#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "sequencer/overlay_kit.h"
#include "support/gl_fixture.h" // DefaultDataFolder

namespace {
constexpr int Width = 160;
constexpr int Height = 120;
constexpr double Step = 0.25;
constexpr double End = 195.5;

// The whole show frame after frame from a fresh start, with or without
// skipping the layers that change nothing.
std::vector<std::vector<uint8_t>> PlayShow(bool skip)
{
    SetInvisibleLayersSkipped(skip);
    OfflineShow show;
    std::string error;
    std::vector<std::vector<uint8_t>> frames;
    if (!show.start(OfflineOptions{Width, Height}, &error)) {
        ADD_FAILURE() << error;
        return frames;
    }
    for (double t = 0.0; t <= End; t += Step) frames.push_back(show.renderNext(t));
    return frames;
}
}

TEST(InvisibleLayers, SkippingThemKeepsEveryFrameOfTheShowExactly)
{
    const std::string previous = DataFolder();
    SetDataFolder(DefaultDataFolder());
    const std::vector<std::vector<uint8_t>> reference = PlayShow(false);
    const int skippedBefore = SkippedLayerCount();
    const std::vector<std::vector<uint8_t>> skipped = PlayShow(true);
    const int skippedLayers = SkippedLayerCount() - skippedBefore;
    SetInvisibleLayersSkipped(true);
    SetDataFolder(previous);

    ASSERT_EQ(skipped.size(), reference.size());
    int differing = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        if (skipped[i] != reference[i] && ++differing <= 5) ADD_FAILURE() << "frame at " << i * Step << " s differs";
    EXPECT_EQ(differing, 0);
    // Veils after their fades, layers before theirs, the pictures of the end.
    EXPECT_GT(skippedLayers, 10);
}
