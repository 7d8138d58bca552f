#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/offline_show.h"
#include "loader/data_paths.h"
#include "loader/tga_decoder.h"

namespace {
std::vector<uint8_t> Header(uint8_t type, unsigned width, unsigned height, uint8_t depth)
{
    std::vector<uint8_t> b(18, 0);
    b[2] = type;
    b[12] = width & 0xff, b[13] = width >> 8;
    b[14] = height & 0xff, b[15] = height >> 8;
    b[16] = depth;
    return b;
}

// 512 x 512, 32 bits: per row alternating flat stretches (run packets) and
// noisy stretches (raw packets), like a picture with lettering on flat colour.
std::vector<uint8_t> RunLengthPicture()
{
    std::vector<uint8_t> file = Header(10, 512, 512, 32);
    uint32_t noise = 12345;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; x += 64) {
            file.insert(file.end(), {0x80 + 31, uint8_t(y), uint8_t(x), 40, 255});
            file.push_back(31);
            for (int i = 0; i < 32; ++i) {
                noise = noise * 1664525u + 1013904223u;
                file.insert(file.end(), {uint8_t(noise >> 24), uint8_t(noise >> 16), uint8_t(noise >> 8), 255});
            }
        }
    }
    return file;
}

std::vector<uint8_t> UncompressedPicture()
{
    std::vector<uint8_t> file = Header(2, 1024, 1024, 24);
    file.resize(file.size() + 1024 * 1024 * 3);
    for (size_t i = 18; i < file.size(); ++i) file[i] = uint8_t(i * 7);
    return file;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& file)
{
    size_t produced = 0;
    for (auto _ : state) {
        TgaImage image;
        TgaFailure failure;
        if (!DecodeTga(file.data(), file.size(), image, &failure)) state.SkipWithError(failure.text);
        produced = image.pixels.size();
        benchmark::DoNotOptimize(image.pixels.data());
    }
    // MB/s counts decoded pixel bytes; the file size is printed beside it.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(produced));
    state.counters["fileBytes"] = double(file.size());
}

void BM_DecodeRunLength512x512x32(benchmark::State& state)
{
    static const std::vector<uint8_t> file = RunLengthPicture();
    Decode(state, file);
}

void BM_DecodeUncompressed1024x1024x24(benchmark::State& state)
{
    static const std::vector<uint8_t> file = UncompressedPicture();
    Decode(state, file);
}
}

// From a fresh context to the first show frame: the nine textures, the 28
// pictures and the song from the data folder ($VEXILOR_DATA, else ./data).
void BM_StartupToFirstFrame(benchmark::State& state)
{
    const char* folder = std::getenv("VEXILOR_DATA");
    SetDataFolder(folder && *folder ? folder : "data");
    for (auto _ : state) {
        OfflineShow show;
        std::string error;
        if (!show.start({640, 480}, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(show.renderNext(0.0).data());
    }
}

BENCHMARK(BM_DecodeRunLength512x512x32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUncompressed1024x1024x24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
