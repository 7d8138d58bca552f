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
    const struct {
        double now, delta, target;
    } cases[] = {
        {10.0, 5.0, 15.0},    {10.0, -5.0, 5.0},   {3.0, -5.0, 0.0},     {0.0, -30.0, 0.0},
        {190.0, 5.0, 195.0},  {192.0, 5.0, 195.5}, {195.5, 30.0, 195.5}, {170.0, 30.0, 195.5},
        {100.0, -30.0, 70.0}, {12.5, 10.0, 22.5},  {0.0, 0.0, 0.0},      {2.0, -2.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(SeekTarget(c.now, c.delta), c.target) << c.now << " " << c.delta;
}

TEST(ViewerKeyRules, InfoLineAndPictureNames)
{
    EXPECT_EQ(InfoLine(96.04f, 6, 49.6, false), "96.04 s  seg 6  50 fps");
    EXPECT_EQ(InfoLine(0.0f, 1, 0.0, true), "0.00 s  seg 1  0 fps  paused");
    EXPECT_EQ(InfoLine(195.5f, 13, 50.0, false), "195.50 s  seg 13  50 fps");
    EXPECT_EQ(PictureName(96.04f, 1), "vexilor-096.040.png");
    EXPECT_EQ(PictureName(0.0f, 1), "vexilor-000.000.png");
    EXPECT_EQ(PictureName(96.04f, 2), "vexilor-096.040-2.png");
    EXPECT_EQ(PictureName(195.5f, 999), "vexilor-195.500-999.png");
    // Names sort in the order of their moments.
    const float moments[] = {0.0f, 0.02f, 5.0f, 9.98f, 10.0f, 89.623f, 99.99f, 105.605f, 195.5f};
    for (size_t i = 1; i < std::size(moments); ++i)
        EXPECT_LT(PictureName(moments[i - 1], 1), PictureName(moments[i], 1)) << moments[i];
}

TEST(ViewerKeyRules, InfoPictureIsLightTextOnADarkBand)
{
    const std::string text = InfoLine(123.45f, 9, 50.0, true);
    const InfoPicture picture = DrawInfoLine(text);
    ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width) * picture.height * 4);
    EXPECT_EQ(picture.height, 11);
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
    EXPECT_GE(columnsWithInk, characters * 2);
    EXPECT_GT(lit, characters * 6);
}

TEST(ViewerKeyRules, FrameRateCountsFramesOverASecond)
{
    FrameRate rate;
    EXPECT_EQ(rate.perSecond(), 0.0);
    for (uint32_t ms = 5000; ms <= 6000; ms += 20) rate.frame(ms);
    EXPECT_NEAR(rate.perSecond(), 50.0, 0.01);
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
            if (c.taken > 0) std::ofstream(outside, std::ios::binary) << other;
            std::filesystem::create_symlink(outside, folder + "/" + PictureName(89.623f, 1));
        }
        for (int n = c.linkAtFirst ? 2 : 1; n <= c.taken; ++n)
            std::ofstream(folder + "/" + PictureName(89.623f, n), std::ios::binary) << other;

        std::string error;
        const std::string name = SaveNewPicture(folder, 89.623f, png, &error);
        EXPECT_EQ(name, c.saved) << c.what;
        if (name.empty()) {
            EXPECT_EQ(error.rfind("cannot write vexilor-089.623.png", 0), 0u) << c.what << ": " << error;
        } else {
            EXPECT_EQ(readFile(folder + "/" + name), std::string(png.begin(), png.end())) << c.what;
        }
        // Every file that was there keeps its bytes; nothing appears outside.
        for (int n = c.linkAtFirst ? 2 : 1; n <= c.taken; ++n)
            EXPECT_EQ(readFile(folder + "/" + PictureName(89.623f, n)), other) << c.what << " " << n;
        EXPECT_EQ(std::filesystem::exists(outside), c.linkAtFirst && c.taken > 0) << c.what;
        if (c.linkAtFirst && c.taken > 0) {
            EXPECT_EQ(readFile(outside), other) << c.what;
        }
    }

    // A folder that takes no files: no name, and the reason.
    std::string error;
    EXPECT_EQ(SaveNewPicture("/proc", 89.623f, png, &error), "");
    EXPECT_EQ(error.rfind("cannot write /proc/vexilor-089.623.png: ", 0), 0u) << error;
}
