/*
 * Creates the output folder, runs every texture program once with the cache flag cleared, and
 * times only that run, not the writing. Each texture is then saved twice, as a cache-format TGA
 * encoded into one reused buffer and as a PNG, named gen1, gen2 and so on. The first failed write
 * ends the job with exit code 1 and keeps the files already written.
 */
#include "capture/dump_textures.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/output_file.h"
#include "platform/png_writer.h"
#include "texgen/texture_cache.h"
#include "texgen/texture_machine.h"
#include "texgen/texture_programs.h"

namespace {

bool WriteTexturePng(const std::filesystem::path& path, const std::vector<uint32_t>& pixels, std::string* error)
{
    // Each packed pixel gives red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7. Its
    // top byte is ignored and alpha is always 255. The PNG is LayerSize by LayerSize, so each
    // texture must hold that many pixels.
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4 + 0] = uint8_t(pixels[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(pixels[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(pixels[i]);
        rgba[i * 4 + 3] = 255;
    }
    return WritePng(path.string(), LayerSize, LayerSize, rgba.data(), error);
}

}

int DumpTextures(const std::string& dir)
{
    const std::filesystem::path folder(dir);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "vexilor: cannot create the folder %s for the textures: %s\n", dir.c_str(),
                     error ? error.message().c_str() : "not a folder");
        return 1;
    }

    // The flag is restored straight after the run, before any write can fail.
    const bool wasCaching = cacheEnabled;
    cacheEnabled = false;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::vector<uint32_t>> textures = RunTexturePrograms(TextureProgramList, nullptr);
    const auto stop = std::chrono::steady_clock::now();
    cacheEnabled = wasCaching;

    std::vector<uint8_t> tga(CacheHeaderSize + CachePixelBytes);
    for (size_t n = 0; n < textures.size(); ++n) {
        const std::string stem = "gen" + std::to_string(n + 1);
        EncodeCacheImage(textures[n].data(), tga.data());
        const std::filesystem::path tgaPath = folder / (stem + ".tga");
        const std::filesystem::path pngPath = folder / (stem + ".png");
        std::string why;
        if (!WriteWholeFile(tgaPath.string(), tga.data(), tga.size(), &why) ||
            !WriteTexturePng(pngPath, textures[n], &why)) {
            std::fprintf(stderr, "vexilor: cannot write %s\n", why.c_str());
            return 1;
        }
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(stop - start).count();
    std::printf("synthesised %zu textures in %.1f ms; wrote gen1..gen%zu (.tga, .png) to %s\n", textures.size(),
                milliseconds, textures.size(), dir.c_str());
    return 0;
}
