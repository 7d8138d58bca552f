/*
 * Unit tests for the viewer's key helpers, all pure functions apart from the saving one: seek
 * clamping, info and position text, picture file names, the position bar and info-line pictures,
 * frame-rate counting, and saving a picture under a new name. Each pixel test scans the RGBA
 * buffer and feeds each pixel to a PixelFaults checker, then asserts that none failed. The saving
 * test builds a fresh TempFolder for every case, so one case's files never affect the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/viewer_keys.h"
#include "support/pixel_faults.h"
#include "support/temp_folder.h"

TEST(ViewerKeyRules, SeeksStayInsideTheShow)
{
    // Each row is a current time, a seek step and the expected result. Results are clamped to
    // 0..195.5, so 192 + 5 gives 195.5 rather than 197, and 3 - 5 gives 0.
    const struct {
        double now, delta, target;
    } cases[] = {
        {10.0, 5.0, 15.0},    {10.0, -5.0, 5.0},   {3.0, -5.0, 0.0},     {0.0, -30.0, 0.0},
        {190.0, 5.0, 195.0},  {192.0, 5.0, 195.5}, {195.5, 30.0, 195.5}, {170.0, 30.0, 195.5},
        {100.0, -30.0, 70.0}, {12.5, 10.0, 22.5},  {0.0, 0.0, 0.0},      {2.0, -2.0, 0.0},
    };
    // The streamed now and delta name the failing row, since one loop covers all twelve cases.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(SeekTarget(c.now, c.delta), c.target) << c.now << " " << c.delta;
}

TEST(ViewerKeyRules, InfoLineAndPictureNames)
{
    // The rate is printed rounded to a whole number (49.6 shows as 50), and the time with two
    // decimals against the fixed 195.5 total.
    EXPECT_EQ(InfoLine(96.04f, 6, 49.6, false), "96.04/195.5 s seg 6 50 fps");
    EXPECT_EQ(InfoLine(0.0f, 1, 0.0, true), "0.00/195.5 s seg 1 0 fps paused");
    EXPECT_EQ(InfoLine(195.5f, 13, 50.0, false), "195.50/195.5 s seg 13 50 fps");
    // The first save at a moment gets no suffix; later ones append "-n". The time is zero-padded
    // to three integer digits so names compare in time order.
    EXPECT_EQ(PictureName(96.04f, 1), "vexilor-096.040.png");
    EXPECT_EQ(PictureName(0.0f, 1), "vexilor-000.000.png");
    EXPECT_EQ(PictureName(96.04f, 2), "vexilor-096.040-2.png");
    EXPECT_EQ(PictureName(195.5f, 999), "vexilor-195.500-999.png");
    // Names sort in the order of their moments.
    const float moments[] = {0.0f, 0.02f, 5.0f, 9.98f, 10.0f, 89.623f, 99.99f, 105.605f, 195.5f};
    // Each name must sort strictly before the next, including 9.98 against 10.0 and 99.99 against
    // 105.605, where unpadded digits would sort wrongly.
    for (size_t i = 1; i < std::size(moments); ++i)
        EXPECT_LT(PictureName(moments[i - 1], 1), PictureName(moments[i], 1)) << moments[i];
}

TEST(ViewerKeyRules, PositionIsMinutesSecondsAndTenthsOfTheWhole)
{
    // Times round to tenths before being split into minutes, so 59.96 shows as 1:00.0. A negative
    // time shows as zero.
    const struct {
        float musicTime;
        const char* text;
    } cases[] = {
        {0.0f, "0:00.0 / 3:15.5"},   {96.04f, "1:36.0 / 3:15.5"}, {59.96f, "1:00.0 / 3:15.5"},
        {61.04f, "1:01.0 / 3:15.5"}, {195.5f, "3:15.5 / 3:15.5"}, {-1.0f, "0:00.0 / 3:15.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(PositionText(c.musicTime), c.text) << c.musicTime;
}

// The bar: `columns` wide, its two top rows the track (orange up to the share
// played, grey after), below them white text and pause mark on black.
TEST(ViewerKeyRules, PositionBarLightsTheShareAndMarksAPause)
{
    const struct {
        float musicTime;
        bool paused;
        int columns;
    } cases[] = {{0.0f, false, 400}, {97.75f, true, 400}, {195.5f, false, 332}, {48.875f, true, 320}};
    // SCOPED_TRACE tags every failure in this loop body with the case's time and pause state.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.musicTime) + (c.paused ? " paused" : ""));
        const InfoPicture bar = DrawPositionBar(c.musicTime, c.paused, c.columns);
        ASSERT_EQ(bar.width, c.columns);
        ASSERT_EQ(bar.height, 13);
        ASSERT_EQ(bar.rgba.size(), static_cast<size_t>(bar.width) * bar.height * 4);
        // Pixels are row-major with four bytes each, so (x, y) starts at byte (y * width + x) * 4.
        auto at = [&](int x, int y) { return &bar.rgba[(static_cast<size_t>(y) * bar.width + x) * 4]; };
        int orange = 0;
        PixelFaults track("orange or grey"), band("white or black");
        for (int y = 0; y < bar.height; ++y)
            for (int x = 0; x < bar.width; ++x) {
                const uint8_t* p = at(x, y);
                const std::initializer_list<int> got = {p[0], p[1], p[2], p[3]};
                if (y < 2) {
                    // The track holds only these two RGB values; alpha is read but not checked
                    // here.
                    const bool isOrange = p[0] == 255 && p[1] == 102 && p[2] == 0;
                    track.check(isOrange || (p[0] == 77 && p[1] == 77 && p[2] == 77), x, y, got);
                    // Only row 0 is counted, so the total is the number of orange columns, not of
                    // orange pixels across both track rows.
                    orange += isOrange && y == 0;
                } else {
                    band.check((p[0] == 255 && p[1] == 255 && p[2] == 255) || (p[0] | p[1] | p[2]) == 0, x, y, got);
                }
            }
        EXPECT_TRUE(track.none());
        EXPECT_TRUE(band.none());
        // The orange share follows time over 195.5 times the width, within one column. For
        // example, 48.875 / 195.5 * 320 = 80 columns, and 97.75 at 400 gives 200.
        EXPECT_NEAR(orange, c.musicTime / 195.5 * c.columns, 1.0);
        // The pause mark: two solid white bars, two columns each, with a gap
        // between them (no letter has a solid column).
        auto column = [&](int x, uint8_t value) {
            bool all = true;
            // Red and blue must both equal the value on rows 4 to 10; green is not checked.
            for (int y = 4; y < 11; ++y) all = all && at(x, y)[0] == value && at(x, y)[2] == value;
            return all;
        };
        // All four columns (2, 3, 6 and 7) must be solid white exactly when paused, so an unpaused
        // bar must lack at least one of them.
        EXPECT_EQ(column(2, 255) && column(3, 255) && column(6, 255) && column(7, 255), c.paused);
        if (c.paused) {
            EXPECT_TRUE(column(4, 0) && column(5, 0));
        }
    }
}

TEST(ViewerKeyRules, InfoPictureIsLightTextOnADarkBand)
{
    const std::string text = InfoLine(123.45f, 9, 50.0, true);
    const InfoPicture picture = DrawInfoLine(text);
    ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width) * picture.height * 4);
    EXPECT_EQ(picture.height, 11);
    // Each character takes six columns, with no gap after the last, plus two columns of border on
    // each side. This 34-character line should be 34 * 6 - 1 + 4 = 207 wide.
    EXPECT_EQ(picture.width, static_cast<int>(text.size()) * 6 - 1 + 4);
    int lit = 0;
    int columnsWithInk = 0;
    PixelFaults opaque("opaque"), twoColours("white or black"), darkEdge("dark on the band's two-pixel edge");
    for (int x = 0; x < picture.width; ++x) {
        bool ink = false;
        for (int y = 0; y < picture.height; ++y) {
            const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            const std::initializer_list<int> got = {p[0], p[1], p[2], p[3]};
            opaque.check(p[3] == 255, x, y, got);
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            twoColours.check(white || (p[0] == 0 && p[1] == 0 && p[2] == 0), x, y, got);
            if (white) ++lit, ink = true;
            // The outer two rows and columns must stay dark, so any white pixel there fails.
            const bool edge = x < 2 || y < 2 || x >= picture.width - 2 || y >= picture.height - 2;
            darkEdge.check(!(edge && white), x, y, got);
        }
        columnsWithInk += ink;
    }
    EXPECT_TRUE(opaque.none());
    EXPECT_TRUE(twoColours.none());
    EXPECT_TRUE(darkEdge.none());
    // Every character but the spaces leaves ink: the letters of "seg", "fps" and "paused" exist.
    int characters = 0;
    for (char c : text) characters += c != ' ';
    // At least two inked columns and more than six lit pixels per non-space character. A blank
    // glyph for any letter would pull the totals under these bounds.
    EXPECT_GE(columnsWithInk, characters * 2);
    EXPECT_GT(lit, characters * 6);
}

TEST(ViewerKeyRules, FrameRateCountsFramesOverASecond)
{
    FrameRate rate;
    EXPECT_EQ(rate.perSecond(), 0.0);
    // 51 frames, 20 ms apart, span exactly 5000 to 6000 ms, which reads as 50 per second.
    for (uint32_t ms = 5000; ms <= 6000; ms += 20) rate.frame(ms);
    EXPECT_NEAR(rate.perSecond(), 50.0, 0.01);
    // Frames every 40 ms over the next second replace the earlier rate, giving 25.
    for (uint32_t ms = 6040; ms <= 7040; ms += 40) rate.frame(ms);
    EXPECT_NEAR(rate.perSecond(), 25.0, 0.01);
    rate.restart();
    EXPECT_EQ(rate.perSecond(), 0.0);
    // The millisecond counter wrapping does not upset it.
    for (uint32_t ms = 0xFFFFFF00u, n = 0; n <= 50; ms += 20, ++n) rate.frame(ms);
    EXPECT_NEAR(rate.perSecond(), 50.0, 0.01);
}

// F12's file: the first free name, created exclusively. Taken names, links
// planted at them and a folder that takes no files never cost another file
// its bytes, and a failure says which file and why.
TEST(ViewerKeyRules, SavedPicturesTakeTheFirstFreeNameAndNeverOverwrite)
{
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const std::string other = "not ours";
    auto readFile = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct {
        const char* what;
        int taken;         // names 1..taken exist already (as files)
        bool linkAtFirst;  // name 1 is a link to a file outside (dangling when taken is 0)
        const char* saved; // the name written, "" for none
    } cases[] = {
        {"nothing there", 0, false, "vexilor-089.623.png"},
        {"first name taken", 1, false, "vexilor-089.623-2.png"},
        {"first three taken", 3, false, "vexilor-089.623-4.png"},
        {"a dangling link at the first name", 0, true, "vexilor-089.623-2.png"},
        {"a link to a file at the first name", 1, true, "vexilor-089.623-2.png"},
        {"every name taken", PictureAttempts, false, ""},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const std::string folder = temp.file("pictures");
        std::filesystem::create_directories(folder);
        const std::string outside = temp.file("outside");
        if (c.linkAtFirst) {
            // The link target is created only when taken is positive; otherwise the link at name 1
            // dangles.
            if (c.taken > 0) std::ofstream(outside, std::ios::binary) << other;
            std::filesystem::create_symlink(outside, folder + "/" + PictureName(89.623f, 1));
        }
        // With a link at name 1, ordinary files fill only names 2..taken.
        for (int n = c.linkAtFirst ? 2 : 1; n <= c.taken; ++n)
            std::ofstream(folder + "/" + PictureName(89.623f, n), std::ios::binary) << other;

        std::string error;
        const std::string name = SaveNewPicture(folder, 89.623f, png, &error);
        EXPECT_EQ(name, c.saved) << c.what;
        if (name.empty()) {
            // On failure, the error starts with the first candidate name, whichever attempt
            // failed.
            EXPECT_EQ(error.rfind("cannot write vexilor-089.623.png", 0), 0u) << c.what << ": " << error;
        } else {
            EXPECT_EQ(readFile(folder + "/" + name), std::string(png.begin(), png.end())) << c.what;
        }
        // Every file that was there keeps its bytes; nothing appears outside.
        for (int n = c.linkAtFirst ? 2 : 1; n <= c.taken; ++n)
            EXPECT_EQ(readFile(folder + "/" + PictureName(89.623f, n)), other) << c.what << " " << n;
        // The outside file exists only if the case created it, so following the link never creates
        // or writes it.
        EXPECT_EQ(std::filesystem::exists(outside), c.linkAtFirst && c.taken > 0) << c.what;
        if (c.linkAtFirst && c.taken > 0) {
            EXPECT_EQ(readFile(outside), other) << c.what;
        }
    }

    // A folder that takes no files: no name, and the reason.
    std::string error;
    // "/proc" accepts no new regular files, so the save fails and the error gives the full path
    // and a reason after the colon.
    EXPECT_EQ(SaveNewPicture("/proc", 89.623f, png, &error), "");
    EXPECT_EQ(error.rfind("cannot write /proc/vexilor-089.623.png: ", 0), 0u) << error;
}
