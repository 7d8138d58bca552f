#include <gtest/gtest.h>

#include <string>

#include "shell/choice_table.h"

TEST(ChoiceTable, RowsLabelsAndModes)
{
    const struct {
        const char* label;
        int width, height;
        bool fullscreen;
    } expected[ChoiceCount] = {
        {"640x480", 640, 480, true},   {"800x600", 800, 600, true},
        {"960x720", 960, 720, true},   {"1024x768 (default)", 1024, 768, true},
        {"1152x864", 1152, 864, true}, {"1280x960", 1280, 960, true},
        {"1280x1024", 1280, 1024, true}, {"windowed", 800, 600, false},
    };
    for (int k = 1; k <= ChoiceCount; ++k) {
        const Choice choice = ChoiceFor(k);
        EXPECT_EQ(choice.selection, k);
        EXPECT_EQ(choice.controlId, 100 + k);
        EXPECT_STREQ(choice.label, expected[k - 1].label);
        DisplayMode mode;
        ApplyChoice(&mode, k);
        EXPECT_EQ(mode.width, expected[k - 1].width) << k;
        EXPECT_EQ(mode.height, expected[k - 1].height) << k;
        EXPECT_EQ(mode.fullscreen, expected[k - 1].fullscreen) << k;
    }
    for (int outside : {0, 9, -1, 1000}) {
        DisplayMode mode;
        ApplyChoice(&mode, outside);
        EXPECT_EQ(mode.width, 1024);
        EXPECT_EQ(mode.height, 768);
        EXPECT_TRUE(mode.fullscreen);
    }
}

TEST(ChooserState, ClicksDecideSelectionAndOutcome)
{
    struct Case {
        std::vector<int> clicks;
        int selection;
        ChooserOutcome outcome;
    };
    const Case cases[] = {
        {{}, 0, ChooserOutcome::Choosing},
        {{103}, 3, ChooserOutcome::Choosing},
        {{100}, 1, ChooserOutcome::Go},                 // OK alone: 640 x 480, not the "default" row
        {{105, 102, 107, 100}, 7, ChooserOutcome::Go},  // the last radio clicked counts
        {{108, 100}, 8, ChooserOutcome::Go},
        {{120}, 1, ChooserOutcome::Cancel},
        {{104, 120}, 4, ChooserOutcome::Cancel},
        {{99, 109, 121, 0}, 0, ChooserOutcome::Choosing}, // ids of no control change nothing
    };
    for (const Case& c : cases) {
        ChooserState state;
        for (int id : c.clicks) HandleChooserCommand(&state, id);
        EXPECT_EQ(state.selection, c.selection) << c.clicks.size();
        EXPECT_EQ(state.outcome, c.outcome) << c.clicks.size();
    }
}
