// Times the texture machine on one core: the whole list as the loader runs
// it, every program on its own, and every operation with the parameters the
// shipped programs use (or typical ones for operations no program uses).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

#include "texgen/machine_state.h"
#include "texgen/program_interpreter.h"
#include "texgen/texture_operations.h"
#include "texgen/texture_programs.h"

namespace {

// Times the whole list as the loader runs it, with no progress callback; DoNotOptimize on the
// returned textures keeps the run from being dropped as unused.
void WholeRun(benchmark::State& state)
{
    for (auto _ : state) {
        auto textures = RunTexturePrograms(TextureProgramList, nullptr);
        benchmark::DoNotOptimize(textures.data());
    }
}
BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond);

// What a run costs besides the operations: work buffers and result buffers.
void BuffersOnly(benchmark::State& state)
{
    for (auto _ : state) {
        // InitGenerator and FreeWorkBuffers bracket each iteration, so the figure covers setting
        // up and releasing the work buffers plus TextureProgramCount result vectors of LayerPixels
        // words each.
        InitGenerator();
        std::vector<std::vector<uint32_t>> results(TextureProgramCount, std::vector<uint32_t>(LayerPixels));
        benchmark::DoNotOptimize(results.data());
        FreeWorkBuffers();
    }
}
BENCHMARK(BuffersOnly)->Unit(benchmark::kMillisecond);

// Each of the nine entries run in full, repeated programs included.
void EveryEntryRunInFull(benchmark::State& state)
{
    // A single result buffer serves every entry and iteration, so allocation stays out of the
    // timing; whatever work buffers the runs set up are released once, after the loop.
    std::vector<uint32_t> result(LayerPixels);
    for (auto _ : state)
        for (int n = 0; n < TextureProgramCount; ++n) RunTextureProgram(TextureProgramList[n], result.data());
    FreeWorkBuffers();
}
BENCHMARK(EveryEntryRunInFull)->Unit(benchmark::kMillisecond);

void Program(benchmark::State& state)
{
    // Maps a list index to a program letter; entries 4 to 7 carry '-' and are absent from the Arg
    // list below, so only the five lettered entries are timed on their own, and entry must stay
    // within 0 to 8.
    const char* names = "BCDE----A";
    const int entry = int(state.range(0));
    state.SetLabel(std::string("program ") + names[entry]);
    std::vector<uint32_t> result(LayerPixels);
    for (auto _ : state) RunTextureProgram(TextureProgramList[entry], result.data());
    FreeWorkBuffers();
}
BENCHMARK(Program)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

// Writes a fixed pattern into every layer, so each timed operation starts from the same input
// rather than from the previous operation's output; for layer 0, pixel 300 that is PackRgb(2100 &
// 255 = 52, 300 >> 8 = 1, 3901 & 255 = 61).
void FillLayers()
{
    for (int n = 0; n < LayerCount; ++n)
        for (int i = 0; i < LayerPixels; ++i)
            Layer(n)[i] = PackRgb(uint32_t(i * 7 + n) & 255, uint32_t(i >> 8) & 255, uint32_t(i * 13 + (i >> 8)) & 255);
}

// Pairs a label with a call whose arguments are fixed, so the position in the table decides which
// benchmark argument times which operation.
struct Operation {
    const char* name;
    std::function<void()> run;
};

const std::vector<Operation>& Operations()
{
    // A filler of 0x5A bytes for Bitmap, sized BitmapDataSize; it is static so it outlives the
    // lambda that points into it.
    static const std::vector<uint8_t> bitmapData(BitmapDataSize, 0x5A);
    // Built once, on first call, with exactly 32 entries to match DenseRange(0, 31) below; adding
    // or removing an entry needs that range changed too, or an index runs past the end.
    static const std::vector<Operation> operations = {
        {"FractalNoise", [] { FractalNoise(2, 1, SeedFromBytes(165, 75, 51, 146)); }},
        {"Plasma", [] { Plasma(0, 0, 3, 2, 10, 20); }},
        {"Cells100", [] { Cells(0, 0, 100, 255, SeedFromBytes(53, 82, 163, 212)); }},
        {"Cells22", [] { Cells(0, 0, 22, 82, SeedFromBytes(151, 140, 233, 3)); }},
        {"RadialSpot", [] { RadialSpot(0, 1, 0, 233); }},
        {"CubicNoise", [] { CubicNoise(0, 2, 128, SeedFromBytes(129, 251, 134, 61)); }},
        {"Clear", [] { Clear(1); }},
        {"SineWarp", [] { SineWarp(2, 2, 2, 9, 12, 6, 20); }},
        {"Scroll", [] { Scroll(0, 3, 5); }},
        {"Twirl", [] { Twirl(0, 200); }},
        {"OffsetDifference", [] { OffsetDifference(0, 3); }},
        {"SoftBlur", [] { SoftBlur(0, 1); }},
        {"Displace", [] { Displace(0, 2, 1, 28, 0, 0, 30); }},
        {"DirectionalBlur", [] { DirectionalBlur(3, 2, 1, 16); }},
        {"SwapChannels", [] { SwapChannels(0, 0, 2, 0); }},
        {"GreyFromChannel", [] { GreyFromChannel(0, 1); }},
        {"CopyChannel", [] { CopyChannel(3, 0, 1, 0); }},
        {"Crossfade", [] { Crossfade(0, 1, 128); }},
        {"Multiply", [] { Multiply(0, 1); }},
        {"AddSaturate", [] { AddSaturate(2, 1); }},
        {"Lighten", [] { Lighten(0, 1); }},
        {"Contrast", [] { Contrast(0, 79); }},
        {"InvertBlue", [] { InvertBlue(0); }},
        {"ShadeByMap", [] { ShadeByMap(0, 2, 0); }},
        {"Brightness", [] { Brightness(0, 150); }},
        {"CosineRemap", [] { CosineRemap(1, 0, 5); }},
        {"LinearRemap", [] { LinearRemap(1, 0, 200, 100); }},
        {"HueSaturation", [] { HueSaturation(1, 208, 0); }},
        {"GradientMap", [] { GradientMap(0, 2, 0, 0, 0, 181, 0, 255); }},
        {"MaskBlend", [] { MaskBlend(1, 0, 0, 0); }},
        {"Emboss", [] { Emboss(2); }},
        {"Bitmap", [] { Bitmap(0, 0x102030, 0x405060, bitmapData.data()); }},
    };
    return operations;
}

void EachOperation(benchmark::State& state)
{
    const Operation& op = Operations()[size_t(state.range(0))];
    state.SetLabel(op.name);
    // The generator is set up once, before the loop; refilling the layers runs with the timing
    // paused, so only op.run is counted.
    InitGenerator();
    for (auto _ : state) {
        state.PauseTiming();
        FillLayers();
        state.ResumeTiming();
        op.run();
        // DoNotOptimize on layer 0 keeps the operation's writes from being treated as unused.
        benchmark::DoNotOptimize(Layer(0));
    }
    FreeWorkBuffers();
}
BENCHMARK(EachOperation)->DenseRange(0, 31)->Unit(benchmark::kMicrosecond);

}
