/*
 * Checks that DumpTextures writes each of the nine generated textures as genN.tga, byte for byte
 * what EncodeCacheImage gives, plus a genN.png of real size, and that it fails when the
 * destination path is an existing plain file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/dump_textures.h"
#include "support/temp_folder.h"
#include "texgen/texture_cache.h"
#include "texgen/texture_machine.h"
#include "texgen/texture_programs.h"

TEST(TextureMachine, DumpWritesEveryTextureAsTgaAndPng)
{
    TempFolder scratch;
    const std::filesystem::path dir = scratch.file("dump");
    ASSERT_EQ(DumpTextures((dir / "out").string()), 0);
    const std::vector<std::vector<uint32_t>> textures = RunTexturePrograms(TextureProgramList, nullptr);
    for (int n = 1; n <= 9; ++n) {
        const std::filesystem::path tga = dir / "out" / ("gen" + std::to_string(n) + ".tga");
        std::FILE* file = std::fopen(tga.c_str(), "rb");
        ASSERT_NE(file, nullptr) << tga;
        // One byte more than the expected 18-byte header plus pixel data is requested, so a longer
        // file shows up as a wrong count from fread.
        std::vector<uint8_t> bytes(18 + 196608 + 1);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size() - 1);
        std::fclose(file);
        std::vector<uint8_t> expected(18 + 196608);
        EncodeCacheImage(textures[n - 1].data(), expected.data());
        // The spare byte is dropped before comparing the contents.
        bytes.pop_back();
        EXPECT_EQ(bytes, expected) << tga;
        EXPECT_GT(std::filesystem::file_size(dir / "out" / ("gen" + std::to_string(n) + ".png")), 1000u);
    }
    std::filesystem::remove_all(dir);

    const std::filesystem::path blocked = dir.string() + "_file";
    // An empty plain file takes the place the dump folder would need, so creating it must fail.
    std::fclose(std::fopen(blocked.c_str(), "wb"));
    EXPECT_NE(DumpTextures(blocked.string()), 0);
    std::filesystem::remove(blocked);
}
