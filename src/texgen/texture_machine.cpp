#include "texgen/texture_machine.h"

#include <algorithm>
#include <cstring>

#include "texgen/machine_state.h"
#include "texgen/program_interpreter.h"
#include "texgen/texture_cache.h"
#include "texgen/texture_operations.h"

bool cacheEnabled = false;
bool fastSampling = false;

namespace {

ProgressFunction progressFunction = nullptr;
long progressTotal = 0;
long progressDone = 0;

void ReportProgress()
{
    if (progressFunction && progressTotal > 0) progressFunction(float(double(progressDone) / double(progressTotal)));
}

bool HasHeader(const TextureProgram& program)
{
    return program.bytes && program.size >= ProgramHeaderSize && program.bytes[0] == 'A' && program.bytes[1] == 'T' &&
           program.bytes[2] == 'G';
}

int OperationCount(const TextureProgram& program)
{
    return program.bytes && program.size >= ProgramHeaderSize ? program.bytes[3] : 0;
}

bool IsLayer(uint8_t b) { return b < LayerCount; }
bool IsChannel(uint8_t b) { return b < ChannelCount; }

// Layer and channel parameters outside 0-3 and 0-2 make the record a no-op,
// like a target layer above 3.
bool ParametersInRange(const uint8_t* r)
{
    switch (r[0]) {
    case 1: case 3: case 5: case 21: case 34: case 35: case 37: return IsChannel(r[2]);
    case 2: return IsChannel(r[8]);
    case 4: return r[2] != 1 || IsChannel(r[3]);
    case 17: return IsLayer(r[2]) && IsChannel(r[3]) && IsLayer(r[5]) && IsChannel(r[6]);
    case 18: case 32: return IsLayer(r[2]) && IsChannel(r[3]);
    case 20: case 23: return IsChannel(r[2]) && IsLayer(r[3]) && IsChannel(r[4]);
    case 24: case 25: case 26: case 27: return IsLayer(r[2]);
    case 38: return IsLayer(r[2]) && IsLayer(r[3]) && IsChannel(r[4]);
    default: return true;
    }
}

void ExecuteRecord(const uint8_t* r, const uint8_t* bitmapData)
{
    const int l = r[1];
    switch (r[0]) {
    case 1: FractalNoise(l, r[2], SeedFromBytes(r[4], r[5], r[6], r[7])); break;
    case 2: Plasma(l, r[8], r[2], r[3], r[4], r[5]); break;
    case 3: Cells(l, r[2], r[3], r[4], SeedFromBytes(r[5], r[6], r[7], r[8])); break;
    case 4: RadialSpot(l, r[2], r[3], r[4]); break;
    case 5: CubicNoise(l, r[2], r[3], SeedFromBytes(r[4], r[5], r[6], r[7])); break;
    case 6: Clear(l); break;
    case 10: SineWarp(l, r[2], r[3], r[4], r[5], r[6], r[7]); break;
    case 11: Scroll(l, r[2], r[3]); break;
    case 12: Twirl(l, r[2]); break;
    case 14: OffsetDifference(l, r[2]); break;
    case 15: SoftBlur(l, r[2]); break;
    case 17: Displace(l, r[2], r[3], r[4], r[5], r[6], r[7]); break;
    case 18: DirectionalBlur(l, r[2], r[3], r[4]); break;
    case 20: SwapChannels(l, r[2], r[3], r[4]); break;
    case 21: GreyFromChannel(l, r[2]); break;
    case 23: CopyChannel(l, r[2], r[3], r[4]); break;
    case 24: Crossfade(l, r[2], r[3]); break;
    case 25: Multiply(l, r[2]); break;
    case 26: AddSaturate(l, r[2]); break;
    case 27: Lighten(l, r[2]); break;
    case 30: Contrast(l, r[2]); break;
    case 31: InvertBlue(l); break;
    case 32: ShadeByMap(l, r[2], r[3]); break;
    case 33: Brightness(l, r[2]); break;
    case 34: CosineRemap(l, r[2], r[3]); break;
    case 35: LinearRemap(l, r[2], r[3], r[4]); break;
    case 36: HueSaturation(l, r[2], r[3]); break;
    case 37: GradientMap(l, r[2], r[3], r[4], r[5], r[6], r[7], r[8]); break;
    case 38: MaskBlend(l, r[2], r[3], r[4]); break;
    case 39: Emboss(l); break;
    case 40: Bitmap(l, PackRgb(r[2], r[3], r[4]), PackRgb(r[5], r[6], r[7]), bitmapData); break;
    default: break;
    }
}

// Steps through the records of a program with a valid header, one progress
// step each; runs them only when execute is set. Records that would run past
// the end of the program are not read: their steps are reported in one call.
void WalkRecords(const TextureProgram& program, bool execute)
{
    const int count = OperationCount(program);
    size_t offset = ProgramHeaderSize;
    for (int i = 0; i < count; ++i) {
        const bool recordFits = program.size - offset >= size_t(RecordSize);
        const uint8_t* record = program.bytes + offset;
        const bool isBitmap = recordFits && record[0] == BitmapOpcode;
        if (!recordFits || (isBitmap && program.size - offset - RecordSize < size_t(BitmapDataSize))) {
            progressDone += count - i;
            ReportProgress();
            return;
        }
        offset += RecordSize;
        const uint8_t* data = nullptr;
        if (isBitmap) {
            data = program.bytes + offset;
            offset += BitmapDataSize;
        }
        if (execute && record[1] < LayerCount && ParametersInRange(record)) ExecuteRecord(record, data);
        ++progressDone;
        ReportProgress();
    }
}

bool SamePrograms(const TextureProgram& a, const TextureProgram& b)
{
    return a.bytes && b.bytes && a.size == b.size && (a.bytes == b.bytes || std::memcmp(a.bytes, b.bytes, a.size) == 0);
}

}

void RunTextureProgram(const TextureProgram& program, uint32_t* result)
{
    if (!program.bytes || !result) return;
    if (!WorkBuffersReady()) InitGenerator();
    if (cacheEnabled && ReadCacheFile(CurrentCacheFileName(), result)) {
        progressDone += OperationCount(program);
        ReportProgress();
        return;
    }
    std::fill(ScratchA(), ScratchA() + LayerPixels, 0u);
    std::fill(ScratchB(), ScratchB() + LayerPixels, 0u);
    for (int n = 0; n < LayerCount; ++n) Clear(n);
    if (!HasHeader(program)) return;

    WalkRecords(program, true);
    std::memcpy(result, Layer(0), LayerPixels * sizeof(uint32_t));
    if (cacheEnabled) WriteCacheFile(Layer(0));
}

std::vector<std::vector<uint32_t>> RunTexturePrograms(const TextureProgram* programs, ProgressFunction progress)
{
    std::vector<std::vector<uint32_t>> results;
    if (!programs) return results;
    if (!WorkBuffersReady()) InitGenerator();
    progressFunction = progress;

    // The first entry always counts as a program, even a null one.
    size_t count = 1;
    while (programs[count - 1].bytes && programs[count].bytes) ++count;
    progressTotal = 0;
    progressDone = 0;
    for (size_t i = 0; i < count; ++i) progressTotal += OperationCount(programs[i]);

    results.resize(count);
    for (size_t i = 0; i < count; ++i) {
        results[i].assign(LayerPixels, 0u);
        const TextureProgram& program = programs[i];
        // A program that already ran gives the same texture again: reuse it
        // and only replay its progress steps. The cache numbers every run
        // program, so with the cache on each one runs in turn.
        size_t earlier = 0;
        if (!cacheEnabled && HasHeader(program))
            while (earlier < i && !SamePrograms(programs[earlier], program)) ++earlier;
        if (!cacheEnabled && HasHeader(program) && earlier < i) {
            WalkRecords(program, false);
            results[i] = results[earlier];
        } else {
            RunTextureProgram(program, results[i].data());
        }
    }
    progressTotal = 0;
    progressDone = 0;
    progressFunction = nullptr;
    FreeWorkBuffers();
    return results;
}
