#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loader/data_paths.h"
#include "loader/md2_loader.h"
#include "loader/startup_loading.h"
#include "loader/tga_loader.h"
#include "platform/gl.h"
#include "platform/message.h"
#include "shell/frame_host.h"
#include "shell/show_state.h"
#include "support/gl_fixture.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace {
constexpr Rgba White = {255, 255, 255, 255};
constexpr Rgba Black = {0, 0, 0, 255};
constexpr Rgba Grey = {77, 77, 77, 255};
constexpr Rgba Orange = {255, 102, 0, 255};

bool Near(const Rgba& a, const Rgba& b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(const Rgba& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Orange pixels of one framebuffer row: first and one past the last, in pixels.
struct Span {
    int from = -1, to = -1;
};

Span OrangeSpan(int width, int row)
{
    std::vector<uint8_t> line(size_t(width) * 4);
    glReadPixels(0, row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, line.data());
    Span span;
    for (int x = 0; x < width; ++x) {
        const Rgba p = {line[x * 4], line[x * 4 + 1], line[x * 4 + 2], 255};
        if (!Near(p, Orange, 8)) continue;
        if (span.from < 0) span.from = x;
        span.to = x + 1;
    }
    return span;
}

class LoaderGl : public GlFixture {
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        SetMessageBoxesEnabled(false);
        previousFolder = DataFolder();
        SetDataFolder(folder.path());
    }
    void TearDown() override
    {
        SetFrameHost({});
        SetDataFolder(previousFolder);
        GlFixture::TearDown();
    }

    // Colour at a point of the bar's 640 x 480 space (y up).
    Rgba At(float ux, float uy)
    {
        const int x = int(ux * width / 640.0f);
        const int y = height - 1 - int(uy * height / 480.0f);
        return Pixel(x, y);
    }

    TempFolder folder;
    std::string previousFolder;
};
}

// The loading bar: the synthesis fills it from the left inside a white frame
// at any window size; the pictures leave the share still to load orange on
// the right, and none once all are in. Probes are in the bar's 640 x 480
// space; the orange span is measured along the middle row.
TEST_F(LoaderGl, ProgressBarShowsItsShareAtEachWindowSize)
{
    struct Probe {
        const char* what;
        float x, y;
        Rgba colour;
    };
    const std::vector<Probe> synthesisHalfWay = {
        {"frame left", 10.5f, 240, White},
        {"frame top", 320, 249.5f, White},
        {"frame bottom", 320, 230.5f, White},
        {"gap left", 12, 240, Black},
        {"gap top", 320, 248, Black},
        {"track right", 600, 240, Grey},
        {"track just right of half", 330, 240, Grey},
        {"orange left", 20, 240, Orange},
        {"orange just left of half", 310, 240, Orange},
        {"above the bar", 320, 300, Black},
        {"below the bar", 320, 100, Black},
    };
    constexpr float Unchecked = -2, NoOrange = -1;
    const struct {
        const char* what;
        void (*show)(float);
        float progress;
        int width, height;
        std::vector<Probe> probes;
        float orangeFrom, orangeTo; // the orange span in bar units
    } cases[] = {
        // The orange part ends at 13 + 614 / 2 = 320 units.
        {"synthesis half-way", ShowSynthesisProgress, 0.5f, 640, 480, synthesisHalfWay, 13, 320},
        {"synthesis half-way", ShowSynthesisProgress, 0.5f, 1024, 600, synthesisHalfWay, 13, 320},
        {"pictures half-way",
         ShowImageProgress,
         0.5f,
         640,
         480,
         {{"track left of half", 310, 240, Grey},
          {"orange right of half", 330, 240, Orange},
          {"orange at the right", 620, 240, Orange}},
         Unchecked,
         Unchecked},
        {"pictures all loaded", ShowImageProgress, 1.0f, 640, 480, {}, NoOrange, NoOrange},
    };
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(std::string(c.what) + " at " + size);
        StartContext(c.width, c.height);
        c.show(c.progress);
        SavePng(std::string("progress_") + (c.show == ShowSynthesisProgress ? "synthesis_" : "pictures_") +
                std::to_string(int(c.progress * 100)) + "_" + size);
        for (const Probe& p : c.probes) {
            const Rgba colour = At(p.x, p.y);
            EXPECT_TRUE(Near(colour, p.colour)) << p.what << ": " << Show(colour);
        }
        const Span span = OrangeSpan(width, height / 2);
        if (c.orangeFrom == NoOrange) {
            EXPECT_EQ(span.from, -1);
        } else if (c.orangeFrom != Unchecked) {
            EXPECT_NEAR(span.from, c.orangeFrom * width / 640, 1.5);
            EXPECT_NEAR(span.to, c.orangeTo * width / 640, 1.5);
        }
    }
}

TEST_F(LoaderGl, PictureUploadsWithRowsInFileOrderAndRepeatWrap)
{
    // 2 x 2, 32-bit: first file row red and green, second blue and half-transparent white.
    folder.write("07.tga",
                 Concat(TgaHeader(2, 2, 2, 32), {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128}));
    TgaImage image;
    ASSERT_TRUE(LoadTgaTexture(image, "data\\07.tga"));
    EXPECT_NE(image.textureName, 0u);
    EXPECT_TRUE(image.pixels.empty());

    glBindTexture(GL_TEXTURE_2D, image.textureName);
    uint8_t texels[16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    const uint8_t expected[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(std::vector<uint8_t>(texels, texels + 16), std::vector<uint8_t>(expected, expected + 16));
    GLint value = 0;
    for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        glGetTexParameteriv(GL_TEXTURE_2D, p, &value);
        EXPECT_EQ(value, GL_REPEAT);
    }
    for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
        glGetTexParameteriv(GL_TEXTURE_2D, p, &value);
        EXPECT_EQ(value, GL_LINEAR);
    }
}

// Each failure keeps the show's own text and caption; the stderr line adds
// the file and, where the system gave one, its reason. Nothing waits on a
// FIFO, and only regular files are read.
TEST_F(LoaderGl, FailedLoadsSayWhichFileAndWhyAndCreateNothing)
{
    chmod(folder.path().c_str(), 0755);
    folder.write("02.tga", Bytes(5, 0));
    folder.write("03.tga", Concat(TgaHeader(2, 40000, 1, 24), Bytes(120000, 0)));
    folder.write("04.tga", Concat(TgaHeader(2, 2, 2, 24), Bytes(12, 0)));
    chmod(folder.file("04.tga").c_str(), 0);
    ASSERT_EQ(mkfifo(folder.file("05.tga").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.file("06.tga").c_str(), 0755), 0);
    folder.write("locked.md2", Bytes(68, 0));
    chmod(folder.file("locked.md2").c_str(), 0);
    ASSERT_EQ(mkfifo(folder.file("fifo.md2").c_str(), 0644), 0);
    Md2File model;
    Bytes bad = model.Build();
    bad[3] = 'X';
    folder.write("bad.md2", bad);

    const std::string notRegular = ", not a regular file)\n";
    const struct {
        const char* name;
        std::string line; // after "vexilor: " and before the path
        std::string reason;
    } cases[] = {
        {"data\\01.tga", "ERROR: Could not open texture file", ": No such file or directory)\n"},
        {"data\\02.tga", "ERROR: Could not read file header", ")\n"},
        {"data\\03.tga", "ERROR: Picture too large for this OpenGL driver", ")\n"},
        {"data\\04.tga", "ERROR: Could not open texture file", ": Permission denied)\n"},
        {"data\\05.tga", "ERROR: Could not open texture file", ": is a FIFO" + notRegular},
        {"data\\06.tga", "ERROR: Could not open texture file", ": is a folder" + notRegular},
        {"Data/missing.md2", "MD2 : Error ...: MD2 : File not found!", ": No such file or directory)\n"},
        {"Data/locked.md2", "MD2 : Error ...: MD2 : File not found!", ": Permission denied)\n"},
        {"Data/fifo.md2", "MD2 : Error ...: MD2 : File not found!", ": is a FIFO" + notRegular},
        {"Data/bad.md2", "MD2 : Error ...: MD2 : Invalide Header!", ")\n"},
    };
    // Root reads any file: "Permission denied" shows only to an ordinary user.
    const bool root = geteuid() == 0;
    for (const auto& c : cases) {
        const std::string name = c.name;
        const bool md2 = name.size() > 4 && name.compare(name.size() - 4, 4, ".md2") == 0;
        TgaImage image;
        Md2Model model;
        testing::internal::CaptureStderr();
        if (root) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        const bool loaded = md2 ? LoadMd2(model, name) : LoadTgaTexture(image, name);
        if (root) {
            ASSERT_EQ(seteuid(0), 0);
        }
        EXPECT_FALSE(loaded) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "vexilor: " + c.line + " (" + ResolveDataPath(name) + c.reason)
            << name;
        EXPECT_EQ(image.textureName, 0u) << name;
        EXPECT_TRUE(model.commands.empty() && model.frames.empty()) << name;
    }
}

namespace {
// Bytes this process has read through read calls so far.
uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}
}

// Headers that claim more than the file holds, more than the driver can take
// or more than the format allows are refused before the data is read:
// such a file costs neither its size in memory nor the time to read it.
TEST_F(LoaderGl, ClaimsBeyondTheLimitsOrTheFileAreRefusedBeforeReading)
{
    Md2File md2;
    Bytes manyFrames = md2.Build();
    SetHeaderField(manyFrames, 4, 8232);   // frame size: 2048 vertices
    SetHeaderField(manyFrames, 10, 10000); // frames: beyond the format's 512
    Bytes shortFrames = md2.Build();
    SetHeaderField(shortFrames, 4, 8232);
    SetHeaderField(shortFrames, 10, 512); // 4.2 MB of frames in a file of 4 MB

    constexpr uint64_t MB = 1 << 20;
    const struct {
        const char* name;
        Bytes header;
        uint64_t fileSize; // the rest is a hole: sparse, costs no disk
        const char* line;
    } cases[] = {
        // Data that is not there, whatever size is claimed: the show's own message for it.
        {"11.tga", TgaHeader(2, 65535, 65535, 32), 64 * MB, "ERROR: Could not read image data"},
        {"12.tga", TgaHeader(10, 65535, 65535, 32), 64 * MB, "ERROR: Could not read image data"},
        {"13.tga", TgaHeader(2, 4096, 4096, 32), 16 * MB, "ERROR: Could not read image data"},
        // Data that is there (raw; run-length at its most compact), beyond the driver's limit.
        {"14.tga", TgaHeader(2, 65535, 65535, 32), 18 + 65535ull * 65535 * 4,
         "ERROR: Picture too large for this OpenGL driver"},
        {"15.tga", TgaHeader(10, 65535, 65535, 32), 18 + (65535ull * 65535 + 127) / 128 * 5,
         "ERROR: Picture too large for this OpenGL driver"},
        {"many.md2", manyFrames, 83 * MB, "MD2 : Error ...: MD2 : Invalide Header!"},
        {"short.md2", shortFrames, 4 * MB, "MD2 : Error ...: MD2 : Invalide Header!"},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        folder.write(name, c.header);
        std::filesystem::resize_file(folder.file(name), c.fileSize);
        const bool md2Case = name.size() > 4 && name.compare(name.size() - 4, 4, ".md2") == 0;
        const std::string shown = md2Case ? "Data/" + name : "data\\" + name;
        TgaImage image;
        Md2Model model;
        const uint64_t readBefore = BytesReadSoFar();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(md2Case ? LoadMd2(model, shown) : LoadTgaTexture(image, shown)) << name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LT(BytesReadSoFar() - readBefore, 256 * 1024u) << name << ": the data was read";
        EXPECT_EQ(err, "vexilor: " + std::string(c.line) + " (" + ResolveDataPath(shown) + ")\n") << name;
    }
}

TEST_F(LoaderGl, EmptyDataFolderStillStartsTheShowWithInvisiblePictures)
{
    std::vector<Span> frames;
    SetFrameHost({[&] { frames.push_back(OrangeSpan(width, height / 2)); }});
    testing::internal::CaptureStderr();
    RunStartupLoading();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loadingComplete);

    size_t messages = 0;
    for (size_t at = 0; (at = err.find("Could not open texture file", at)) != std::string::npos; ++at) ++messages;
    EXPECT_EQ(messages, 28u);

    // The last 28 frames are the pictures': the orange part starts at 13 + 614 * k / 28.
    ASSERT_GE(frames.size(), 28u);
    const size_t first = frames.size() - 28;
    for (int k = 1; k < 28; ++k) {
        EXPECT_NEAR(frames[first + k - 1].from, 13 + 614.0 * k / 28, 1.5) << k;
        EXPECT_EQ(frames[first + k - 1].to, 627) << k;
    }
    EXPECT_EQ(frames.back().from, -1);

    // Every generated texture is half transparent everywhere.
    std::vector<uint8_t> texels(256 * 256 * 4);
    for (unsigned name : textureTable.generated) {
        ASSERT_NE(name, 0u);
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        size_t wrong = 0;
        for (size_t i = 3; i < texels.size(); i += 4) wrong += texels[i] != 128;
        EXPECT_EQ(wrong, 0u) << "texture " << name;
    }

    // A missing picture drawn under either blend the show uses leaves the picture below as it was.
    const GLenum blends[][2] = {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE_MINUS_SRC_COLOR}};
    for (const auto& blend : blends) {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureTable.images[0]);
        glEnable(GL_BLEND);
        glBlendFunc(blend[0], blend[1]);
        glColor4f(1, 1, 1, 1);
        DrawTexturedSquare();
        glDisable(GL_BLEND);
        const Rgba c = MeanColour(0, 0, width, height);
        EXPECT_TRUE(Near(c, {51, 102, 153, 255}, 2)) << Show(c);
    }
}

TEST_F(LoaderGl, SynthesisProgressRisesToExactlyFull)
{
    std::vector<Span> frames;
    SetFrameHost({[&] { frames.push_back(OrangeSpan(width, height / 2)); }});
    testing::internal::CaptureStderr();
    RunStartupLoading();
    testing::internal::GetCapturedStderr();
    ASSERT_GE(frames.size(), 28u);
    const size_t synthesis = frames.size() - 28;
    EXPECT_EQ(synthesis, 104u) << "one frame per operation of the nine programs";
    ASSERT_GT(synthesis, 0u);
    EXPECT_LE(frames.front().to - 13, 614 / 10) << "the first step is a small share";
    EXPECT_EQ(frames[synthesis - 1].from, 13);
    EXPECT_EQ(frames[synthesis - 1].to, 627);
    for (size_t i = 1; i < synthesis; ++i) EXPECT_GE(frames[i].to, frames[i - 1].to) << i;
}

// The viewer's Esc, seen by the host at its n-th ask: the loading stops
// there (the synthesis at once, else before the next picture) and says so;
// the show is not marked loaded. Asked once per synthesis step, once after
// the synthesis, then before each picture. A later loading runs whole.
TEST_F(LoaderGl, LoadingStopsWhereTheViewerAskedTheShowToEnd)
{
    const struct {
        int stopAt;
        size_t picturesTried; // the empty data folder: one message each
    } cases[] = {{1, 0}, {50, 0}, {104, 0}, {105, 0}, {110, 4}, {133, 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        int asks = 0;
        int framesAfterStop = 0;
        SetFrameHost({[&] { framesAfterStop += asks >= c.stopAt; }, 0.0, [&] { return ++asks >= c.stopAt; }});
        loadingComplete = false;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(RunStartupLoading());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loadingComplete);
        EXPECT_EQ(asks, c.stopAt) << "asked again after the stop";
        EXPECT_EQ(framesAfterStop, 0);
        size_t tried = 0;
        for (size_t at = 0; (at = err.find("Could not open texture file", at)) != std::string::npos; ++at) ++tried;
        EXPECT_EQ(tried, c.picturesTried);
    }
    SetFrameHost({nullptr, 0.0, [] { return false; }});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RunStartupLoading());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loadingComplete);
}

TEST_F(LoaderGl, LoadingPresentsOnlyNewPixelsAndAtMostOncePerRefresh)
{
    std::vector<Span> frames;
    auto record = [&] { frames.push_back(OrangeSpan(width, height / 2)); };

    // A refresh longer than the whole loading: its first frame, then its last.
    SetFrameHost({record, 3600.0});
    testing::internal::CaptureStderr();
    RunStartupLoading();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].from, 13);
    EXPECT_LE(frames[0].to - 13, 614 / 10) << "the first step is a small share";
    EXPECT_EQ(frames[1].from, -1) << "the last frame shows every picture loaded";

    // No refresh to wait for, but a bar 40 pixels wide: a step that moves no
    // pixel is not presented, and every frame presented shows its own step.
    StartContext(40, 480);
    frames.clear();
    SetFrameHost({record, 0.0});
    testing::internal::CaptureStderr();
    RunStartupLoading();
    testing::internal::GetCapturedStderr();
    // (An end within 1/64 pixel of a pixel centre is drawn anyway: the
    // rasteriser might round it either way.)
    EXPECT_LT(frames.size(), 100u) << "at most one frame per column of the track, and one per picture";
    ASSERT_GT(frames.size(), 28u);
    size_t repeats = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        repeats += frames[i].from == frames[i - 1].from && frames[i].to == frames[i - 1].to;
    EXPECT_LE(repeats, frames.size() / 8) << frames.size() << " frames";
    EXPECT_EQ(frames.back().from, -1);

    // Outside a loading every call draws and presents.
    frames.clear();
    ShowSynthesisProgress(0.5f);
    ShowSynthesisProgress(0.5f);
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(LoaderGl, BlockModelLoadsAndDrawsAndBadFilesSayWhy)
{
    // A fan over the middle of the screen: a square of side 2 around the origin in x and y (file x and z).
    const float scale[3] = {1, 1, 1};
    const float translate[3] = {-20, 0, -20};
    Md2File file;
    file.frames = {Md2File::Frame(scale, translate, {0, 0, 0, 40, 0, 0, 40, 0, 40, 0, 0, 40})};
    file.commands = {-4, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0};
    folder.write("block1.md2", file.Build());
    Bytes bad = file.Build();
    bad[3] = 'X';
    folder.write("bad.md2", bad);

    Md2Model model;
    ASSERT_TRUE(LoadMd2(model, "Data/block1.md2"));
    testing::internal::CaptureStderr();
    Md2Model badModel;
    EXPECT_FALSE(LoadMd2(badModel, "Data/bad.md2"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(badModel.commands.empty());

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    DrawMd2Frame(model, 0, 20); // corners at +-1
    DrawMd2Frame(badModel, 0, 20);
    SavePng("md2_fan");
    EXPECT_TRUE(Near(Pixel(width / 2, height / 2), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(width * 3 / 8 - 2, height / 2), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(width / 8, height / 2), Black));
    EXPECT_TRUE(Near(Pixel(width / 2, height / 8), Black));
}

TEST_F(LoaderGl, DefaultDataPackLoadsWithoutAMessage)
{
    const std::string pack = DefaultDataFolder();
    if (!std::filesystem::exists(std::filesystem::path(pack) / "01.tga")) GTEST_SKIP() << "no data pack built";
    SetDataFolder(pack);
    testing::internal::CaptureStderr();
    bool allLoaded = true;
    for (int nn = 1; nn <= 28; ++nn) {
        char name[16];
        std::snprintf(name, sizeof name, "data\\%02d.tga", nn);
        TgaImage image;
        allLoaded = LoadTgaTexture(image, name) && allLoaded;
    }
    Md2Model model;
    EXPECT_TRUE(LoadMd2(model, "Data/block1.md2"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(allLoaded);
    EXPECT_GT(model.commandCount, 0);
}

TEST(GeneratedPixels, BecomeRedGreenBlueWithAlpha128WhateverTheTopByte)
{
    std::vector<uint32_t> pixels = {0x00112233u, 0xff445566u, 0x7fa0b0c0u};
    ConvertGeneratedPixels(pixels);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
    const std::vector<uint8_t> expected = {0x11, 0x22, 0x33, 128, 0x44, 0x55, 0x66, 128, 0xa0, 0xb0, 0xc0, 128};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12), expected);
}
