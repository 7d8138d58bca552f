/*
 * Drives the MD2 reader and the run walker with files built in memory by Md2File. ReadMd2 takes
 * bytes or an Md2Source and fills an Md2Model, or refuses with BadHeader and leaves the model
 * empty. ForEachMd2Run then walks the model's command words for one frame and hands each strip or
 * fan to a callback as converted vertices. Runs collects those calls, so every test can compare
 * what would be drawn.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "loader/md2_model.h"
#include "support/test_files.h"

namespace {
struct DrawnRun {
    bool strip;
    std::vector<Md2Vertex> vertices;
};

// Copies each run, because the vertex pointer is only read during the callback here.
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
    // Each of the four vertices is one unit vector in bytes, so each output coordinate picks out
    // one scale factor and one translate.
    const float scale[3] = {1, 2, 4};
    const float translate[3] = {10, 20, 30};
    Md2File file;
    file.frames = {Md2File::Frame(scale, translate, {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10})};
    return file;
}

// A run entry: s, t (unused), vertex number.
void Entry(std::vector<int32_t>& c, int32_t vertex)
{
    // Three words per entry, so a run of n vertices takes 1 + 3n words with its count.
    c.insert(c.end(), {0, 0, vertex});
}

Md2Model Read(const Bytes& bytes)
{
    Md2Model model;
    // EXPECT rather than ASSERT, since ASSERT cannot return a value from a non-void function; a
    // failed read still returns the model it left.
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
    // A positive count makes a strip and a negative one a fan, so the second run is a fan of
    // three.
    file.commands.push_back(-3);
    Entry(file.commands, 0);
    Entry(file.commands, 1);
    Entry(file.commands, 2);
    file.commands.push_back(0);
    const Md2Model model = Read(file.Build());
    EXPECT_EQ(model.frameCount, 1);
    // 56 = a 40-byte frame head plus four 4-byte vertex records.
    EXPECT_EQ(model.frameSize, 56);
    // 1 + 9 + 1 + 9 + 1 = 21 words.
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
    // The fan's first vertex is vertex 0: Z = -(0*2+20).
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
        {"identifier", 0, 0x32504448}, {"version", 1, 7},           {"negative frame size", 4, -4},
        {"negative commands", 9, -1},  {"frames past end", 10, 3},  {"frames offset past end", 14, 4000},
        {"commands past end", 9, 100}, {"negative offset", 15, -8}, {"huge frame count", 10, INT_MAX},
        {"short header", -1, 67},      {"empty file", -1, 0},
    };
    for (const Case& c : cases) {
        // Each case changes one header word of the 68-byte header, or cuts the file; a cut to 67
        // leaves the header one byte short.
        Bytes bytes = good;
        if (c.field < 0)
            bytes.resize(c.value);
        else
            SetHeaderField(bytes, c.field, c.value);
        Md2Model model;
        // Set beforehand so a refusal that leaves the count untouched is caught.
        model.frameCount = 5;
        EXPECT_EQ(ReadMd2(bytes.data(), bytes.size(), model), Md2ReadResult::BadHeader) << c.name;
        EXPECT_EQ(model.frameCount, 0) << c.name;
        EXPECT_TRUE(model.commands.empty() && model.frames.empty()) << c.name;
        EXPECT_TRUE(Runs(model).empty()) << c.name;
    }
}

TEST(Md2Model, HostileCommandListsStayInsideTheData)
{
    // Vertices cycle 0 to 3 so every entry is in range and only the length is at stake.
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
    // A strip of three whose first vertex is -1, then the closing zero.
    std::vector<int32_t> negativeVertex = {3, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
    std::vector<int32_t> noClosingZero = {1};
    Entry(noClosingZero, 2);
    std::vector<int32_t> runPastList = {1};
    Entry(runPastList, 2);
    // After the one-entry run, a count of 5 has only three words left behind it.
    runPastList.insert(runPastList.end(), {5, 0, 0, 1});
    // INT_MIN has no positive int counterpart, so its fan length cannot be taken by negating it;
    // the case expects nothing drawn.
    const std::vector<int32_t> mostNegative = {INT_MIN, 0, 0, 1};

    struct Case {
        const char* name;
        std::vector<int32_t> commands;
        std::vector<int> runSizes;
    };
    const Case cases[] = {
        {"run over 350 keeps the first 350", longRun, {350}},  {"vertex past the frame skips its run", badVertex, {3}},
        {"negative vertex skips its run", negativeVertex, {}}, {"no closing zero stops at the end", noClosingZero, {1}},
        {"run longer than the list stops", runPastList, {1}},  {"most negative count", mostNegative, {}},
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
    // A strip of one entry, vertex 0, then the closing zero.
    file.commands = {1, 0, 0, 0, 0};
    const Md2Model model = Read(file.Build());
    EXPECT_EQ(Runs(model, 0).size(), 1u);
    EXPECT_TRUE(Runs(model, 1).empty());
    // The model has one frame, so only index 0 draws.
    EXPECT_TRUE(Runs(model, -1).empty());

    // Frames smaller than their own scale and translate.
    Bytes bytes = file.Build();
    // 8 bytes is smaller than the 40-byte frame head; the read is still accepted, but nothing is
    // drawn.
    SetHeaderField(bytes, 4, 8);
    EXPECT_TRUE(Runs(Read(bytes)).empty());
}

// The header, then each block straight into the model: nothing is read twice,
// and a header beyond the format's limits is refused after its 68 bytes.
TEST(Md2Model, ReadsTheHeaderAndEachBlockOnceAndNothingPastALimit)
{
    Md2File file = FourVertexModel();
    file.commands = {0, 0, 0};
    const Bytes bytes = file.Build();
    std::vector<std::pair<uint64_t, size_t>> reads;
    auto sourceOf = [&](const Bytes& b) {
        return Md2Source{b.size(), [&reads, &b](uint64_t offset, void* destination, size_t count) {
                             reads.emplace_back(offset, count);
                             // Bounds are checked as count against size minus offset, so no large
                             // offset + count can wrap past the check.
                             if (offset > b.size() || count > b.size() - offset) return false;
                             std::memcpy(destination, b.data() + offset, count);
                             return true;
                         }};
    };
    Md2Model model;
    ASSERT_EQ(ReadMd2(sourceOf(bytes), model), Md2ReadResult::Ok);
    const size_t frameBytes = 40 + 4 * 4;
    // The commands block is three words, 12 bytes, straight after the one 56-byte frame at 68 + 56
    // = 124.
    const std::vector<std::pair<uint64_t, size_t>> expected = {{0, 68}, {68, frameBytes}, {68 + frameBytes, 12}};
    EXPECT_EQ(reads, expected);
    EXPECT_EQ(model.frames, Bytes(bytes.begin() + 68, bytes.begin() + 68 + frameBytes));

    const struct {
        int field;
        int32_t value;
    } beyond[] = {{4, 40 + 4 * Md2MaxVertices + 1}, {10, Md2MaxFrames + 1}, {9, Md2MaxCommandWords + 1}};
    for (const auto& b : beyond) {
        Bytes claim = bytes;
        SetHeaderField(claim, b.field, b.value);
        // 64 MiB / 64 = 1 MiB of padding, so the file itself is not too short, and the limit alone
        // must be the reason for refusal.
        claim.resize(claim.size() + 64 * 1024 * 1024 / 64); // a file that could hold some of it
        reads.clear();
        EXPECT_EQ(ReadMd2(sourceOf(claim), model), Md2ReadResult::BadHeader) << b.field;
        // Only the header read happened, so the limit is applied before any block is read.
        EXPECT_EQ(reads.size(), 1u) << b.field;
        // The model held a good read's blocks from the first call, so this also shows that a
        // refusal empties them.
        EXPECT_TRUE(model.frames.empty() && model.commands.empty()) << b.field;
    }
}
