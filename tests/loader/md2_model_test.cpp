#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "loader/md2_model.h"
#include "test_files.h"

namespace {
struct DrawnRun {
    bool strip;
    std::vector<Md2Vertex> vertices;
};

std::vector<DrawnRun> Runs(const Md2Model& model, int frameIndex = 0, int divisor = 20)
{
    std::vector<DrawnRun> runs;
    ForEachMd2Run(model, frameIndex, divisor, [&](bool strip, const Md2Vertex* v, int count) {
        runs.push_back({strip, std::vector<Md2Vertex>(v, v + count)});
    });
    return runs;
}

// One frame of four vertices: scale (1, 2, 4), translate (10, 20, 30).
Md2File FourVertexModel()
{
    const float scale[3] = {1, 2, 4};
    const float translate[3] = {10, 20, 30};
    Md2File file;
    file.frames = {Md2File::Frame(scale, translate, {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10})};
    return file;
}

// A run entry: s, t (unused), vertex number.
void Entry(std::vector<int32_t>& c, int32_t vertex)
{
    c.insert(c.end(), {0, 0, vertex});
}

Md2Model Read(const Bytes& bytes)
{
    Md2Model model;
    EXPECT_EQ(ReadMd2(bytes.data(), bytes.size(), model), Md2ReadResult::Ok);
    return model;
}
}

TEST(Md2Model, VerticesSwapAxesAndAreDividedByTheDivisor)
{
    Md2File file = FourVertexModel();
    file.commands = {3};
    Entry(file.commands, 1);
    Entry(file.commands, 2);
    Entry(file.commands, 3);
    file.commands.push_back(-3);
    Entry(file.commands, 0);
    Entry(file.commands, 1);
    Entry(file.commands, 2);
    file.commands.push_back(0);
    const Md2Model model = Read(file.Build());
    EXPECT_EQ(model.frameCount, 1);
    EXPECT_EQ(model.frameSize, 56);
    EXPECT_EQ(model.commandCount, 21);

    const auto runs = Runs(model, 0, 20);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].strip);
    EXPECT_FALSE(runs[1].strip);
    ASSERT_EQ(runs[0].vertices.size(), 3u);
    const float k = 1.0f / 20.0f;
    // Vertex 1 is (10, 0, 0): X = 10*1+10, Y = 0*4+30, Z = -(0*2+20).
    const Md2Vertex expected[3] = {{20 * k, 30 * k, -20 * k}, {10 * k, 30 * k, -40 * k}, {10 * k, 70 * k, -20 * k}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(runs[0].vertices[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(runs[0].vertices[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(runs[0].vertices[i].z, expected[i].z) << i;
    }
    EXPECT_FLOAT_EQ(runs[1].vertices[0].z, -20 * k);
}

TEST(Md2Model, BadHeadersAreRefusedAndLeaveTheModelEmpty)
{
    Md2File file = FourVertexModel();
    file.commands = {0};
    const Bytes good = file.Build();
    struct Case {
        const char* name;
        int field; // header word to change, or -1 to cut the file
        int32_t value;
    };
    const Case cases[] = {
        {"identifier", 0, 0x32504448},   {"version", 1, 7},           {"negative frame size", 4, -4},
        {"negative commands", 9, -1},    {"frames past end", 10, 3},  {"frames offset past end", 14, 4000},
        {"commands past end", 9, 100},   {"negative offset", 15, -8}, {"huge frame count", 10, INT_MAX},
        {"short header", -1, 67},        {"empty file", -1, 0},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        if (c.field < 0)
            bytes.resize(c.value);
        else
            SetHeaderField(bytes, c.field, c.value);
        Md2Model model;
        model.frameCount = 5;
        EXPECT_EQ(ReadMd2(bytes.data(), bytes.size(), model), Md2ReadResult::BadHeader) << c.name;
        EXPECT_EQ(model.frameCount, 0) << c.name;
        EXPECT_TRUE(model.commands.empty() && model.frames.empty()) << c.name;
        EXPECT_TRUE(Runs(model).empty()) << c.name;
    }
}

TEST(Md2Model, HostileCommandListsStayInsideTheData)
{
    std::vector<int32_t> longRun = {400};
    for (int i = 0; i < 400; ++i) Entry(longRun, i % 4);
    longRun.push_back(0);
    std::vector<int32_t> badVertex = {3};
    Entry(badVertex, 0);
    Entry(badVertex, 4); // one past the frame's four records
    Entry(badVertex, 1);
    badVertex.push_back(-3);
    Entry(badVertex, 0);
    Entry(badVertex, 1);
    Entry(badVertex, 2);
    badVertex.push_back(0);
    std::vector<int32_t> negativeVertex = {3, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
    std::vector<int32_t> noClosingZero = {1};
    Entry(noClosingZero, 2);
    std::vector<int32_t> runPastList = {1};
    Entry(runPastList, 2);
    runPastList.insert(runPastList.end(), {5, 0, 0, 1});
    const std::vector<int32_t> mostNegative = {INT_MIN, 0, 0, 1};

    struct Case {
        const char* name;
        std::vector<int32_t> commands;
        std::vector<int> runSizes;
    };
    const Case cases[] = {
        {"run over 350 keeps the first 350", longRun, {350}},
        {"vertex past the frame skips its run", badVertex, {3}},
        {"negative vertex skips its run", negativeVertex, {}},
        {"no closing zero stops at the end", noClosingZero, {1}},
        {"run longer than the list stops", runPastList, {1}},
        {"most negative count", mostNegative, {}},
    };
    for (const Case& c : cases) {
        Md2File file = FourVertexModel();
        file.commands = c.commands;
        const Md2Model model = Read(file.Build());
        std::vector<int> sizes;
        for (const DrawnRun& run : Runs(model)) sizes.push_back(int(run.vertices.size()));
        EXPECT_EQ(sizes, c.runSizes) << c.name;
    }
}

TEST(Md2Model, FrameIndexOutsideTheModelOrTinyFramesDrawNothing)
{
    Md2File file = FourVertexModel();
    file.commands = {1, 0, 0, 0, 0};
    const Md2Model model = Read(file.Build());
    EXPECT_EQ(Runs(model, 0).size(), 1u);
    EXPECT_TRUE(Runs(model, 1).empty());
    EXPECT_TRUE(Runs(model, -1).empty());

    // Frames smaller than their own scale and translate.
    Bytes bytes = file.Build();
    SetHeaderField(bytes, 4, 8);
    EXPECT_TRUE(Runs(Read(bytes)).empty());
}

TEST(Md2Model, BytesNeededCoversBothBlocks)
{
    Md2File file = FourVertexModel();
    file.commands = {0, 0, 0};
    const Bytes bytes = file.Build();
    EXPECT_EQ(Md2BytesNeeded(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(Md2BytesNeeded(bytes.data(), 40), Md2HeaderSize);
}
