/*
 * Tests the contact sheet writer, which samples the show at regular times and lays each frame out
 * in a grid cell above a text label strip, with background gaps between cells. It covers the
 * sample times, labels and grid arithmetic, and the area-averaging scale-down. It also reads the
 * written PNG back and compares each cell pixel for pixel with frames from a separate OfflineShow,
 * checking the label ink and the unused cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "capture/bitmap_font.h"
#include "capture/contact_sheet.h"
#include "capture/offline_show.h"
#include "capture/video_capture.h"
#include "loader/data_paths.h"
#include "platform/message.h"
#include "support/gl_fixture.h"
#include "support/picture_file.h"
#include "support/temp_folder.h"

namespace {
// Only the first three bytes are compared, so any alpha byte is ignored.
bool IsColour(const uint8_t* p, const unsigned char colour[3])
{
    return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
}

// The rectangle is half-open: columns x0 up to x1 - 1 and rows y0 up to y1 - 1.
int CountColour(const Picture& image, int x0, int y0, int x1, int y1, const unsigned char colour[3])
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += IsColour(image.at(x, y), colour);
    return n;
}
}

TEST(ContactSheet, TimesLabelsAndGrid)
{
    // A 4 s step over the song gives 0, 4, ..., 192, which is 49 times. A step as long as the song
    // gives its start and 195.5. A zero step gives none.
    const std::vector<double> times = ContactSheetTimes(4.0);
    ASSERT_EQ(times.size(), 49u);
    EXPECT_EQ(times.front(), 0.0);
    EXPECT_EQ(times.back(), 192.0);
    EXPECT_EQ(ContactSheetTimes(195.5), (std::vector<double>{0.0, 195.5}));
    EXPECT_TRUE(ContactSheetTimes(0.0).empty());

    // The time keeps one decimal unless the step needs more, so 0.25 stays "0.25s"; the segment
    // number for that time follows.
    EXPECT_EQ(ContactSheetLabel(96.0, 4.0), "96.0s  seg 6");
    EXPECT_EQ(ContactSheetLabel(121.0, 0.5), "121.0s  seg 9");
    EXPECT_EQ(ContactSheetLabel(0.25, 0.25), "0.25s  seg 1");

    struct Case {
        int frames, columns, rows;
    };
    // Five frames fill 3 columns by 2 rows, and ten fill 4 by 3. The last cell must leave a
    // trailing gap to the right and end exactly at the sheet's bottom edge, including its label
    // and gap.
    for (const Case c : {Case{49, 7, 7}, Case{5, 3, 2}, Case{1, 1, 1}, Case{10, 4, 3}}) {
        const ContactSheetLayout layout = LayoutContactSheet(c.frames, 320, 240);
        EXPECT_EQ(layout.columns, c.columns) << c.frames;
        EXPECT_EQ(layout.rows, c.rows) << c.frames;
        int x = 0, y = 0;
        ContactSheetCell(layout, c.frames - 1, &x, &y);
        EXPECT_LE(x + 320 + layout.gap, layout.width);
        EXPECT_EQ(y + 240 + layout.labelHeight + layout.gap, layout.height);
    }
}

TEST(ContactSheet, FramesAndLabelsSitInTheirCells)
{
    SetMessageBoxesEnabled(false);
    SetDataFolder(DefaultDataFolder());
    TempFolder scratch;
    const std::string path = scratch.file("sheet.png");
    const int w = 96, h = 72;
    // A 40 s step gives times 0, 40, 80, 120 and 160, so five cells in a 3 x 2 grid with the sixth
    // cell empty.
    ASSERT_EQ(WriteContactSheet(ContactSheetOptions{path, 40.0, w, h}), 0);

    Picture sheet;
    ASSERT_TRUE(ReadPng(path, &sheet));
    const ContactSheetLayout layout = LayoutContactSheet(5, w, h);
    ASSERT_EQ(layout.columns, 3);
    ASSERT_EQ(sheet.width, layout.width);
    ASSERT_EQ(sheet.height, layout.height);

    // The reference frames are rendered at the cell size itself, so no scaling stands between them
    // and the sheet.
    OfflineShow show;
    std::string error;
    ASSERT_TRUE(show.start(OfflineOptions{w, h}, &error)) << error;
    std::vector<std::vector<bool>> labels;
    for (int i = 0; i < 6; ++i) {
        int x = 0, y = 0;
        ContactSheetCell(layout, i, &x, &y);
        // A cell's area includes its label strip under the frame.
        const int cellPixels = w * (h + layout.labelHeight);
        if (i == 5) {
            EXPECT_EQ(CountColour(sheet, x, y, x + w, y + h + layout.labelHeight, SheetBackground), cellPixels)
                << "the sixth cell stays empty";
            continue;
        }
        // The gap left of and above every cell is background.
        EXPECT_TRUE(IsColour(sheet.at(x - 1, y + h / 2), SheetBackground)) << i;
        EXPECT_TRUE(IsColour(sheet.at(x + w / 2, y - 1), SheetBackground)) << i;

        const double t = 40.0 * i;
        // Frame row r is compared with sheet row y + r, so the sheet keeps renderAt's row order;
        // only the RGB bytes are compared.
        const std::vector<uint8_t> frame = show.renderAt(t);
        ASSERT_EQ(frame.size(), size_t(w) * h * 4);
        int mismatches = 0;
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column) {
                const uint8_t* expected = frame.data() + (size_t(row) * w + column) * 4;
                const uint8_t* got = sheet.at(x + column, y + row);
                mismatches += std::memcmp(expected, got, 3) != 0;
            }
        EXPECT_EQ(mismatches, 0) << "frame at " << t << " s";

        // The label strip: white ink on black and nothing else, starting two
        // font pixels below the frame and about two in from the left, different
        // for every cell (each names another time).
        std::vector<bool> strip(size_t(w) * layout.labelHeight);
        // left and top start at the strip's size so the first white pixel lowers them.
        int ink = 0, wrong = 0, left = w, top = layout.labelHeight;
        for (int row = 0; row < layout.labelHeight; ++row)
            for (int column = 0; column < w; ++column) {
                const uint8_t* got = sheet.at(x + column, y + h + row);
                const bool white = IsColour(got, LabelInk);
                wrong += !white && !IsColour(got, LabelBackground);
                strip[size_t(row) * w + column] = white;
                ink += white;
                if (white) left = std::min(left, column), top = std::min(top, row);
            }
        EXPECT_GT(ink, 20) << i;
        EXPECT_EQ(wrong, 0) << "label of cell " << i;
        // Font pixels are fontScale sheet pixels wide, so the ink's left edge lies between 2 and 3
        // font pixels in.
        EXPECT_GE(left, 2 * layout.fontScale) << "label of cell " << i; // a "1" leaves its first column blank
        EXPECT_LE(left, 3 * layout.fontScale) << "label of cell " << i;
        EXPECT_EQ(top, 2 * layout.fontScale) << "label of cell " << i;
        // Each strip is compared with every earlier one, so no two labels may be identical.
        for (size_t k = 0; k < labels.size(); ++k)
            EXPECT_NE(labels[k], strip) << "cells " << k << " and " << i << " have the same label";
        labels.push_back(strip);
    }
}

TEST(ContactSheet, PicturesScaleDownByTheAreaUnderEachPixel)
{
    // 4 x 2 grey ramp to 2 x 1: each half averaged.
    std::vector<uint8_t> ramp;
    for (int v : {0, 40, 80, 120, 10, 50, 90, 130}) ramp.insert(ramp.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 255});
    const auto half = ScaleDownPicture(ramp, 4, 2, 2, 1);
    ASSERT_EQ(half.size(), 8u);
    // Alpha stays 255 because every source pixel has alpha 255.
    EXPECT_EQ(half[0], 25);  // (0 + 40 + 10 + 50) / 4
    EXPECT_EQ(half[4], 105); // (80 + 120 + 90 + 130) / 4
    EXPECT_EQ(half[3], 255);

    // 3 x 1 to 2 x 1: the middle pixel is shared half and half.
    const std::vector<uint8_t> three = {0, 0, 0, 0, 90, 90, 90, 90, 180, 180, 180, 180};
    const auto two = ScaleDownPicture(three, 3, 1, 2, 1);
    ASSERT_EQ(two.size(), 8u);
    // The middle source pixel lies half under each target pixel, so each target averages 1.5
    // source pixels' worth.
    EXPECT_EQ(two[0], 30);  // (0 + 0.5 x 90) / 1.5
    EXPECT_EQ(two[4], 150); // (0.5 x 90 + 180) / 1.5

    // The same size returns the input unchanged. A larger target, a buffer of the wrong size or a
    // zero width give an empty result.
    EXPECT_EQ(ScaleDownPicture(three, 3, 1, 3, 1), three);
    EXPECT_TRUE(ScaleDownPicture(three, 3, 1, 4, 1).empty()) << "never enlarged";
    EXPECT_TRUE(ScaleDownPicture(three, 4, 1, 2, 1).empty()) << "wrong size of picture";
    EXPECT_TRUE(ScaleDownPicture(three, 3, 1, 0, 1).empty());

    struct Case {
        int width, height, cellWidth, cellHeight;
    };
    // Cells are at most 320 wide and keep the frame's aspect: 1920 x 1080 becomes 320 x 180, 800 x
    // 100 becomes 320 x 40, and a 96 x 72 frame stays as it is.
    for (const Case c : {Case{640, 480, 320, 240}, Case{1920, 1080, 320, 180}, Case{96, 72, 96, 72},
                         Case{800, 100, 320, 40}, Case{4096, 1, 320, 1}}) {
        int w = 0, h = 0;
        ContactSheetCellSize(c.width, c.height, &w, &h);
        EXPECT_EQ(w, c.cellWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.cellHeight) << c.width << "x" << c.height;
    }
}

// Cells show the frame a viewer sees at 640 x 480, scaled down: the block
// scene fills its cell (drawn at the cell's own size, the 512 feedback region
// would leave its red in the cell's lower-left corner and black above it).
TEST(ContactSheet, CellsShowTheViewersFrameScaledDown)
{
    SetMessageBoxesEnabled(false);
    SetDataFolder(DefaultDataFolder());
    TempFolder scratch;
    const std::string path = scratch.file("sheet.png");
    const double every = 48.0; // 0, 48, 96 (segment 6's block scene), 144 (segment 11's), 192
    // Default options give 320 x 240 cells, and a 48 s step gives five cells.
    ASSERT_EQ(WriteContactSheet(ContactSheetOptions{path, every}), 0);
    Picture sheet;
    ASSERT_TRUE(ReadPng(path, &sheet));
    const ContactSheetLayout layout = LayoutContactSheet(5, 320, 240);
    ASSERT_EQ(sheet.width, layout.width);
    ASSERT_EQ(sheet.height, layout.height);

    OfflineShow show;
    std::string error;
    ASSERT_TRUE(show.start(OfflineOptions{640, 480}, &error)) << error;
    for (int i : {2, 3}) {
        const double t = every * i;
        // The expected cell is a 640 x 480 render scaled down the same way, and a difference of 1
        // per channel is allowed.
        const auto cell = ScaleDownPicture(show.renderAt(t), 640, 480, 320, 240);
        ASSERT_EQ(cell.size(), size_t(320) * 240 * 4);
        int x = 0, y = 0;
        ContactSheetCell(layout, i, &x, &y);
        int largest = 0;
        int redAbove = 0; // the block scene's red in the cell's upper half
        for (int row = 0; row < 240; ++row)
            for (int column = 0; column < 320; ++column)
                for (int c = 0; c < 3; ++c) {
                    const int got = sheet.at(x + column, y + row)[c];
                    largest = std::max(largest, std::abs(got - int(cell[(size_t(row) * 320 + column) * 4 + c])));
                }
        for (int row = 0; row < 120; ++row)
            for (int column = 0; column < 320; ++column) {
                const uint8_t* p = sheet.at(x + column, y + row);
                // A pixel counts as red when its red exceeds 60 and beats green and blue by more
                // than 40 each. The check needs more than a twentieth of the upper half, 1920
                // pixels.
                redAbove += p[0] > 60 && p[0] > p[1] + 40 && p[0] > p[2] + 40;
            }
        EXPECT_LE(largest, 1) << "cell at " << t << " s";
        EXPECT_GT(redAbove, 320 * 120 / 20) << "the block scene reaches the cell's upper half at " << t << " s";
    }
}
