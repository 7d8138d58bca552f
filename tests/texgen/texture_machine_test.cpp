/*
 * Runs RunTexturePrograms on the shipped TextureProgramList and on byte programs built here,
 * checking both the textures and the progress calls. RunList ends each list with a {nullptr, 0}
 * entry and resets the recorder globals before a run; RecordProgress then logs every fraction and
 * notes whether it came on the thread that started the run. Program builds a header of 'A', 'T',
 * 'G' and a record count, followed by nine-byte records. Fnv1a reduces a texture to one number for
 * pinned comparisons. The cache test moves the working folder and sets the global cacheEnabled,
 * and puts both back on the way out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "texgen/machine_state.h"
#include "texgen/program_interpreter.h"
#include "texgen/texture_cache.h"
#include "texgen/texture_machine.h"
#include "texgen/texture_programs.h"

namespace {

// These are shared with RecordProgress and reset by RunList, so they describe only the latest run.
std::vector<float> progressCalls;
std::thread::id callingThread;
bool progressOnCallingThread = true;
void RecordProgress(float fraction)
{
    progressCalls.push_back(fraction);
    // Once a call arrives on another thread, this stays false for the rest of the run.
    progressOnCallingThread = progressOnCallingThread && std::this_thread::get_id() == callingThread;
}

using Textures = std::vector<std::vector<uint32_t>>;

Textures RunList(const std::vector<TextureProgram>& programs)
{
    std::vector<TextureProgram> list = programs;
    // The {nullptr, 0} entry ends the list; one texture comes back for each entry before it.
    list.push_back({nullptr, 0});
    progressCalls.clear();
    callingThread = std::this_thread::get_id();
    progressOnCallingThread = true;
    return RunTexturePrograms(list.data(), RecordProgress);
}

std::vector<uint8_t> Program(std::initializer_list<std::vector<uint8_t>> records)
{
    // Byte 3 is the declared record count, which the progress totals below read back.
    std::vector<uint8_t> bytes = {'A', 'T', 'G', uint8_t(records.size())};
    for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    return bytes;
}

uint64_t Fnv1a(const std::vector<uint32_t>& pixels)
{
    // This is 64-bit FNV-1a with its offset basis and prime. Each pixel's four bytes are fed in
    // low byte first, so the top byte counts too.
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels)
        for (int b = 0; b < 4; ++b) h = (h ^ ((p >> (8 * b)) & 255)) * 1099511628211ull;
    return h;
}

uint32_t Pixel(const std::vector<uint32_t>& t, int row, int column)
{
    return t[row * LayerSize + column];
}

}

TEST(TextureMachine, ShippedListGivesPinnedTextures)
{
    const Textures textures = RunList(std::vector<TextureProgram>(TextureProgramList, TextureProgramList + 9));
    ASSERT_EQ(textures.size(), 9u);
    const uint64_t expected[9] = {
        14502475427145738686ull, 6547169075747729755ull,  16944185627513701461ull,
        2394374576564121084ull,  14502475427145738686ull, 14502475427145738686ull,
        14502475427145738686ull, 14502475427145738686ull, 14612905006327113909ull,
    };
    for (int n = 0; n < 9; ++n) EXPECT_EQ(Fnv1a(textures[n]), expected[n]) << "generated texture " << n + 1;
    // Entries 5 to 8 share entry 1's pinned hash and must also match its pixels exactly.
    for (int n : {4, 5, 6, 7}) EXPECT_EQ(textures[n], textures[0]) << n + 1;

    // Every step once, in order, on the calling thread, though programs run side by side.
    ASSERT_EQ(progressCalls.size(), 104u);
    // The i-th call reports exactly (i + 1) / 104, so each call is one finished step out of the
    // steps of all nine programs.
    for (size_t i = 0; i < progressCalls.size(); ++i) ASSERT_EQ(progressCalls[i], float(double(i + 1) / 104)) << i;
    EXPECT_EQ(progressCalls.back(), 1.0f);
    EXPECT_TRUE(progressOnCallingThread);

    // The glow sprite: white core, amber flank, near-black corner.
    const std::vector<uint32_t>& glow = textures[8];
    EXPECT_EQ(Pixel(glow, 128, 128), 0xFFFFFFu);
    // Pixels are 0x00RRGGBB, so this is red 92, green 78, blue 39, the bytes the cache test later
    // finds in the file.
    EXPECT_EQ(Pixel(glow, 128, 200), (92u << 16) | (78u << 8) | 39u);
    EXPECT_EQ(Pixel(glow, 0, 0), 0x010101u);
    for (const auto& t : textures)
        for (uint32_t p : t) ASSERT_EQ(p >> 24, 0u);
}

TEST(TextureMachine, RepeatedProgramsRunEachTimeTheSame)
{
    const Textures once = RunList({TextureProgramList[3]});
    const Textures thrice = RunList({TextureProgramList[0], TextureProgramList[3], TextureProgramList[3]});
    // Program 0 reports 11 steps and program 3 reports five per run. The equal outputs show that
    // nothing one program leaves behind changes the next.
    EXPECT_EQ(progressCalls.size(), 11u + 5u + 5u);
    EXPECT_EQ(thrice[1], once[0]);
    EXPECT_EQ(thrice[2], once[0]);
}

TEST(TextureMachine, EmptyAndBadPrograms)
{
    const std::vector<uint8_t> empty = Program({});
    // 'X' in place of 'G' makes the header bad, though it still declares one record.
    const std::vector<uint8_t> badHeader = {'A', 'T', 'X', 1, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> spot = Program({{4, 0, 0, 0, 0, 0, 0, 0, 0}});
    const Textures t =
        RunList({{empty.data(), empty.size()}, {badHeader.data(), badHeader.size()}, {spot.data(), spot.size()}});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], std::vector<uint32_t>(LayerPixels, 0u));
    EXPECT_EQ(t[1], std::vector<uint32_t>(LayerPixels, 0u));
    EXPECT_EQ(Pixel(t[2], 128, 128), 0xFFFFFFu);
    // Only the spot's step is reported: the empty program makes none, the bad one counts nothing.
    ASSERT_EQ(progressCalls.size(), 1u);
    // The total is 2, the spot's record plus the bad header's declared one, so the single report
    // is 1 / 2.
    EXPECT_EQ(progressCalls[0], 0.5f);
}

TEST(TextureMachine, BitmapDataIsSkippedWithItsRecord)
{
    std::vector<uint8_t> bytes = Program({{40, 4, 1, 2, 3, 4, 5, 6, 0}});
    bytes.insert(bytes.end(), 8192, 0xFF);
    // Byte 3 becomes 3: this bitmap, the spot, and the second bitmap appended below.
    bytes[3] = 3;
    const std::vector<uint8_t> spot = {4, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), spot.begin(), spot.end());
    std::vector<uint8_t> bitmap = {40, 1, 0, 0, 0, 9, 9, 9, 0};
    bytes.insert(bytes.end(), bitmap.begin(), bitmap.end());
    bytes.insert(bytes.end(), 8192, 0x01);

    const Textures t = RunList({{bytes.data(), bytes.size()}});
    EXPECT_EQ(progressCalls.size(), 3u);
    // The spot's white centre shows its record was read right after the first bitmap's 8192 data
    // bytes. The last bitmap targets layer 1, so layer 0 keeps the spot's black corner.
    EXPECT_EQ(Pixel(t[0], 128, 128), 0xFFFFFFu);
    EXPECT_EQ(Pixel(t[0], 0, 0), 0u);
}

TEST(TextureMachine, MalformedProgramsStayInBounds)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t calls;
        uint32_t centre;
    };
    const std::vector<uint8_t> spot = {4, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> truncated = Program({spot, spot});
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> bigCount = Program({spot});
    // Declares 130 records, with the 129 after the spot padded with zero bytes.
    bigCount.resize(4 + 130 * 9, 0);
    bigCount[3] = 130;
    std::vector<uint8_t> shortBitmap = Program({spot, {40, 0, 0, 0, 0, 1, 1, 1, 0}});
    shortBitmap.resize(shortBitmap.size() + 100, 0xFF);
    // Each case declares records that its bytes or fields do not fully support, yet every declared
    // record is still reported, ending at 1.0. The first six keep the spot's white centre. The
    // last, with channel 2 in range, turns it to 0xFF00FF, which shows the rejected records had no
    // effect.
    const Case cases[] = {
        {"count past the end", truncated, 2, 0xFFFFFFu},
        {"count of 128 or more", bigCount, 130, 0xFFFFFFu},
        {"bitmap data cut short", shortBitmap, 2, 0xFFFFFFu},
        {"source layer above 3", Program({spot, {26, 0, 7, 0, 0, 0, 0, 0, 0}}), 2, 0xFFFFFFu},
        {"channel above 2", Program({spot, {23, 0, 1, 1, 3, 0, 0, 0, 0}}), 2, 0xFFFFFFu},
        {"target layer above 3", Program({spot, {6, 4, 0, 0, 0, 0, 0, 0, 0}}), 2, 0xFFFFFFu},
        {"valid source still runs", Program({spot, {23, 0, 1, 1, 2, 0, 0, 0, 0}}), 2, 0xFF00FFu},
    };
    for (const Case& c : cases) {
        const Textures t = RunList({{c.bytes.data(), c.bytes.size()}});
        EXPECT_EQ(progressCalls.size(), c.calls) << c.what;
        EXPECT_EQ(progressCalls.back(), 1.0f) << c.what;
        EXPECT_EQ(Pixel(t[0], 128, 128), c.centre) << c.what;
    }
}

TEST(TextureMachine, ProgramsRunSideBySideGiveWhatEachGivesAlone)
{
    const std::vector<uint8_t> spot = {4, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> truncated = Program({spot, spot});
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> shortBitmap = Program({spot, {40, 0, 0, 0, 0, 1, 1, 1, 0}});
    shortBitmap.resize(shortBitmap.size() + 100, 0xFF);
    const std::vector<uint8_t> badHeader = {'A', 'T', 'X', 1, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<TextureProgram> list = {
        {truncated.data(), truncated.size()},
        TextureProgramList[2],
        {badHeader.data(), badHeader.size()},
        TextureProgramList[0],
        {shortBitmap.data(), shortBitmap.size()},
        TextureProgramList[8],
        TextureProgramList[0],
        TextureProgramList[1],
    };
    Textures alone;
    size_t callsAlone = 0;
    for (const TextureProgram& program : list) {
        alone.push_back(RunList({program})[0]);
        callsAlone += progressCalls.size();
    }
    const Textures together = RunList(list);
    ASSERT_EQ(together.size(), list.size());
    // Entry by entry, the side-by-side run must equal the runs done alone, including those of the
    // malformed programs.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(together[i], alone[i]) << "entry " << i;
    EXPECT_EQ(progressCalls.size(), callsAlone);
    // Fractions rise strictly across the whole list.
    for (size_t i = 1; i < progressCalls.size(); ++i) ASSERT_GT(progressCalls[i], progressCalls[i - 1]) << i;
    // The bad header's one record counts in the total but is never reported.
    int total = 0;
    // Byte 3 of each program is its declared count, and this sums it over all entries, the bad
    // header included.
    for (const TextureProgram& program : list) total += program.bytes[3];
    // The last report is (total - 1) / total because the bad header's record is counted but never
    // reported.
    EXPECT_EQ(progressCalls.back(), float(double(total - 1) / total));
    EXPECT_TRUE(progressOnCallingThread);
}

TEST(TextureMachine, CacheRoundTripKeepsEveryBit)
{
    // The cache lives in the working folder. Whatever happens below, the test
    // leaves with the working folder, the cache switch and the counter as it
    // found them, so that a failure here does not spread to later tests.
    const TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    struct Restore {
        // Taken when restore is built, before the working folder moves to dir.
        std::filesystem::path home = std::filesystem::current_path();
        ~Restore()
        {
            cacheEnabled = false;
            ResetCacheCounter();
            std::filesystem::current_path(home);
        }
    } restore;
    std::filesystem::current_path(dir.path());

    const std::vector<TextureProgram> list(TextureProgramList, TextureProgramList + 9);
    const Textures computed = RunList(list);
    // Reset before each cached run so that the run's files are the tex00000 to tex00008 checked
    // below.
    ResetCacheCounter();
    cacheEnabled = true;
    const Textures written = RunList(list);
    for (int n = 0; n < 9; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "tex000%02d.tga", n);
        // 18 header bytes plus 256 * 256 pixels at 3 bytes each.
        EXPECT_EQ(std::filesystem::file_size(name), 18u + 196608u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("tex00009.tga"));

    ResetCacheCounter();
    const Textures read = RunList(list);
    // Read from the cache, each program reports once: nine calls instead of 104.
    EXPECT_EQ(progressCalls.size(), 9u);
    EXPECT_EQ(progressCalls.back(), 1.0f);

    // A file cut short is computed again and rewritten.
    std::filesystem::resize_file("tex00001.tga", 1000);
    ResetCacheCounter();
    const Textures repaired = RunList(list);
    // Each of the eight cached programs reports once; the cut file's program is computed again and
    // reports its 16 steps.
    EXPECT_EQ(progressCalls.size(), 8u + 16u);
    EXPECT_EQ(std::filesystem::file_size("tex00001.tga"), 18u + 196608u);
    cacheEnabled = false;
    ResetCacheCounter();

    EXPECT_EQ(written, computed);
    EXPECT_EQ(read, computed);
    EXPECT_EQ(repaired, computed);

    // Row 0 is stored last, blue first.
    std::FILE* file = std::fopen("tex00008.tga", "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes(18 + 196608);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    // In the TGA header, byte 2 is image type 2, bytes 12 and 13 give the width 256 little-endian,
    // and byte 16 gives 24 bits per pixel.
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 256);
    EXPECT_EQ(bytes[16], 24);
    // Rows are stored bottom up, so row 128 starts 255 - 128 rows in, and column 200 lies 3 bytes
    // per pixel further.
    const size_t row128 = 18 + size_t(255 - 128) * 256 * 3 + 200 * 3;
    EXPECT_EQ(bytes[row128 + 0], 39);
    EXPECT_EQ(bytes[row128 + 1], 78);
    // Blue, green, red: the glow pixel's 39, 78, 92.
    EXPECT_EQ(bytes[row128 + 2], 92);
}

// Stopped from the progress function after its `stopAfter`-th call: no more
// progress, no texture from a program that had not finished, and the next
// run is whole again.
TEST(TextureMachine, StopEndsTheRunAndTheNextRunIsWhole)
{
    const std::vector<TextureProgram> shipped(TextureProgramList, TextureProgramList + 9);
    const Textures whole = RunList(shipped);
    for (size_t stopAfter : {size_t(1), size_t(30), size_t(103)}) {
        SCOPED_TRACE(stopAfter);
        // Static, so the lambda below can count calls and compare them with the limit without
        // capturing anything.
        static size_t calls, limit;
        calls = 0;
        limit = stopAfter;
        std::vector<TextureProgram> list = shipped;
        list.push_back({nullptr, 0});
        const Textures stopped = RunTexturePrograms(list.data(), [](float) {
            // StopTexturePrograms is called from inside the progress function, on the thread that
            // started the run.
            if (++calls == limit) StopTexturePrograms();
        });
        // No progress call may follow the stop.
        EXPECT_EQ(calls, stopAfter) << "progress went on after the stop";
        ASSERT_EQ(stopped.size(), 9u);
        int missing = 0;
        for (size_t n = 0; n < stopped.size(); ++n) {
            // A program the stop cut off returns an empty texture; any program that finished must
            // equal the whole run's texture.
            if (stopped[n].empty()) {
                ++missing;
                continue;
            }
            EXPECT_EQ(stopped[n], whole[n]) << "generated texture " << n + 1 << " is not the finished one";
        }
        // The programs run on every core while this thread reports their
        // steps in order, so a late stop may find them all finished (and
        // keeps them); a stop at the first step comes long before they can be.
        if (stopAfter == 1) {
            EXPECT_GT(missing, 0) << "the stop did not stop the programs";
        }
        // After a stop, the next run gives the same textures and all 104 reports again.
        EXPECT_EQ(RunList(shipped), whole);
        EXPECT_EQ(progressCalls.size(), 104u);
    }
}
