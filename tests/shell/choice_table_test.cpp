/*
 * Tests the display choice table and the chooser dialog's state. ChoiceFor gives a 1-based row's
 * label and size for a desktop size. ApplyChoice writes that row into a DisplayMode, and rows
 * outside the table fall back to 1024 x 768 fullscreen. ChooserControls must stack downwards
 * inside the window, and their first ChoiceCount entries carry the row labels. OpenChooser builds
 * a state from a remembered row, and HandleChooserCommand and HandleChooserKey then change its
 * selection, outcome and focus. The cases use ids 101 to 109 for rows 1 to 9, 100 for OK and 120
 * for Cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/choice_table.h"

TEST(ChoiceTable, RowsLabelsAndModes)
{
    const struct {
        const char* label;
        int width, height;
        bool fullscreen;
    } expected[ChoiceCount] = {
        {"640x480", 640, 480, true},           {"800x600", 800, 600, true},
        {"960x720", 960, 720, true},           {"1024x768 (default)", 1024, 768, true},
        {"1152x864", 1152, 864, true},         {"1280x960", 1280, 960, true},
        {"1280x1024", 1280, 1024, true},       {"windowed", 800, 600, false},
        {"fit the desktop", 1440, 1080, true},
    };
    // Rows are numbered 1..ChoiceCount. With a 1920 x 1080 desktop, fit the desktop gives 1440 x
    // 1080.
    for (int k = 1; k <= ChoiceCount; ++k) {
        EXPECT_STREQ(ChoiceFor(k, 1920, 1080).label, expected[k - 1].label);
        DisplayMode mode;
        mode.desktopWidth = 1920;
        mode.desktopHeight = 1080;
        ApplyChoice(&mode, k);
        EXPECT_EQ(mode.width, expected[k - 1].width) << k;
        EXPECT_EQ(mode.height, expected[k - 1].height) << k;
        EXPECT_EQ(mode.fullscreen, expected[k - 1].fullscreen) << k;
    }
    // These modes never set a desktop size, and every out-of-range row still lands on the default.
    for (int outside : {0, 10, -1, 1000}) {
        DisplayMode mode;
        ApplyChoice(&mode, outside);
        EXPECT_EQ(mode.width, 1024);
        EXPECT_EQ(mode.height, 768);
        EXPECT_TRUE(mode.fullscreen);
    }
}

TEST(ChoiceTable, FitTheDesktopIsTheLargest4By3SizeThatFits)
{
    // Each expected size is k times 4 x 3 with k = min(width / 4, height / 3) in integers. For
    // 1023 x 767, k = min(255, 255) = 255, giving 1020 x 765. For 1080 x 1920, k = 270, giving
    // 1080 x 810. A 0 x 0 desktop falls back to 640 x 480.
    const struct {
        int desktopWidth, desktopHeight, width, height;
    } cases[] = {
        {1920, 1080, 1440, 1080}, {1024, 768, 1024, 768}, {1280, 1024, 1280, 960},
        {2560, 1080, 1440, 1080}, {1366, 768, 1024, 768}, {3840, 2160, 2880, 2160},
        {1080, 1920, 1080, 810},  {1023, 767, 1020, 765}, {0, 0, 640, 480}, // an unmeasured desktop
    };
    for (const auto& c : cases) {
        const Choice choice = ChoiceFor(FitDesktopSelection, c.desktopWidth, c.desktopHeight);
        EXPECT_EQ(choice.width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(choice.height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_TRUE(choice.fullscreen);
    }
}

TEST(ChoiceTable, ControlsStackWithoutOverlapInsideTheWindow)
{
    for (int i = 0; i < ChooserControlCount; ++i) {
        const ChooserControl& c = ChooserControls[i];
        EXPECT_GE(c.x, 0) << c.label;
        EXPECT_LE(c.x + c.width, ChooserOuterWidth) << c.label;
        // 20 pixels at the bottom of the outer height are kept free for the caption.
        EXPECT_LE(c.y + c.height, ChooserOuterHeight - 20) << c.label; // room for a caption
        if (i > 0) {
            // Controls are checked in array order, so each must start at or below the bottom of
            // the one before it.
            EXPECT_GE(c.y, ChooserControls[i - 1].y + ChooserControls[i - 1].height) << c.label;
        }
        if (i < ChoiceCount) {
            EXPECT_STREQ(c.label, ChoiceTable[i].label);
        }
    }
}

TEST(ChooserState, ClicksDecideSelectionAndOutcome)
{
    struct Case {
        int remembered;
        std::vector<int> clicks;
        int selection;
        ChooserOutcome outcome;
    };
    // A remembered row outside 1..9, such as 10 or -3, opens on the default row 4. Ids 99, 110,
    // 121 and 0 match no control and change nothing.
    const Case cases[] = {
        {0, {}, 4, ChooserOutcome::Choosing}, // "(default)" is picked when it opens
        {0, {103}, 3, ChooserOutcome::Choosing},
        {0, {100}, 4, ChooserOutcome::Go},                // OK alone gives the default row
        {0, {105, 102, 107, 100}, 7, ChooserOutcome::Go}, // the last radio clicked counts
        {0, {108, 100}, 8, ChooserOutcome::Go},
        {0, {109, 100}, 9, ChooserOutcome::Go},
        {0, {120}, 4, ChooserOutcome::Cancel},
        {0, {99, 110, 121, 0}, 4, ChooserOutcome::Choosing}, // ids of no control change nothing
        {6, {100}, 6, ChooserOutcome::Go},                   // the remembered row comes back
        {9, {}, 9, ChooserOutcome::Choosing},
        {10, {100}, 4, ChooserOutcome::Go}, // a remembered row that does not exist
        {-3, {100}, 4, ChooserOutcome::Go},
    };
    for (const Case& c : cases) {
        ChooserState state = OpenChooser(c.remembered);
        for (int id : c.clicks) HandleChooserCommand(&state, id);
        EXPECT_EQ(state.selection, c.selection) << c.remembered << " " << c.clicks.size();
        EXPECT_EQ(state.outcome, c.outcome) << c.remembered << " " << c.clicks.size();
    }
}

TEST(ChooserState, KeysMoveTheFocusPickRowsAndPressButtons)
{
    using K = ChooserKey;
    struct Case {
        const char* what;
        int remembered;
        std::vector<ChooserKey> keys;
        int selection;
        ChooserOutcome outcome;
        int focus;
    };
    // The traces show the focus order: rows 101..109, then OK 100, then Cancel 120, then back to
    // 101. Six Tabs from row 4 pass 105..109 and stop on 100. Down and Up move the focus without
    // picking, Space picks the focused row or presses the focused button, and Up from row 1 wraps
    // to Cancel. Enter presses Cancel only when Cancel has the focus and OK otherwise, leaving the
    // focus on that button.
    const Case cases[] = {
        {"opens focused on the default row", 0, {}, 4, ChooserOutcome::Choosing, 104},
        {"opens focused on the remembered row", 7, {}, 7, ChooserOutcome::Choosing, 107},
        {"Enter alone is OK on the default", 0, {K::Enter}, 4, ChooserOutcome::Go, 100},
        {"Esc is Cancel", 0, {K::Down, K::Space, K::Escape}, 5, ChooserOutcome::Cancel, 120},
        {"Down moves without picking", 0, {K::Down, K::Down}, 4, ChooserOutcome::Choosing, 106},
        {"Space picks the focused row", 0, {K::Down, K::Down, K::Space, K::Enter}, 6, ChooserOutcome::Go, 100},
        {"Up to the first row", 0, {K::Up, K::Up, K::Up, K::Space}, 1, ChooserOutcome::Choosing, 101},
        {"Up from the first row wraps to Cancel", 1, {K::Up}, 1, ChooserOutcome::Choosing, 120},
        {"Tab runs through the rows to OK",
         0,
         {K::Tab, K::Tab, K::Tab, K::Tab, K::Tab, K::Tab},
         4,
         ChooserOutcome::Choosing,
         100},
        {"Space on OK presses it",
         0,
         {K::Tab, K::Tab, K::Tab, K::Tab, K::Tab, K::Tab, K::Space},
         4,
         ChooserOutcome::Go,
         100},
        {"Space on Cancel presses it", 9, {K::Tab, K::Tab, K::Space}, 9, ChooserOutcome::Cancel, 120},
        {"Enter on the focused Cancel presses Cancel", 9, {K::Tab, K::Tab, K::Enter}, 9, ChooserOutcome::Cancel, 120},
        {"Enter on the focused OK presses OK", 9, {K::Tab, K::Enter}, 9, ChooserOutcome::Go, 100},
        {"Tab from Cancel wraps to the first row",
         9,
         {K::Tab, K::Tab, K::Tab, K::Space},
         1,
         ChooserOutcome::Choosing,
         101},
        {"Shift+Tab goes back",
         0,
         {K::ShiftTab, K::Space, K::ShiftTab, K::ShiftTab, K::Tab},
         3,
         ChooserOutcome::Choosing,
         102},
        {"the ninth row by keys",
         0,
         {K::Down, K::Down, K::Down, K::Down, K::Down, K::Space, K::Enter},
         9,
         ChooserOutcome::Go,
         100},
    };
    for (const Case& c : cases) {
        ChooserState state = OpenChooser(c.remembered);
        for (ChooserKey key : c.keys) HandleChooserKey(&state, key);
        EXPECT_EQ(state.selection, c.selection) << c.what;
        EXPECT_EQ(state.outcome, c.outcome) << c.what;
        EXPECT_EQ(state.focusId, c.focus) << c.what;
    }
}

TEST(ChooserState, AClickMovesTheFocusThere)
{
    // Clicking row 2 moves the focus there as well as picking it, so Down lands on row 3 and Space
    // picks 3.
    ChooserState state = OpenChooser(0);
    HandleChooserCommand(&state, 102);
    HandleChooserKey(&state, ChooserKey::Down);
    HandleChooserKey(&state, ChooserKey::Space);
    EXPECT_EQ(state.selection, 3);
}
