#include "texgen/texture_machine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/memory_pages.h"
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
std::atomic<bool> stopping{false}; // StopTexturePrograms was called during this run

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

bool IsLayer(uint8_t b)
{
    return b < LayerCount;
}
bool IsChannel(uint8_t b)
{
    return b < ChannelCount;
}

// Layer and channel parameters outside 0-3 and 0-2 make the record a no-op,
// like a target layer above 3.
bool ParametersInRange(const uint8_t* r)
{
    // clang-format off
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
    // clang-format on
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

// Visits the records of a program with a valid header in order: record(i,
// bytes, bitmapData) for each one that fits, then cutShort(i) once if record i
// and the ones after it would run past the end (they are not read).
template <typename Record, typename CutShort>
void ForEachRecord(const TextureProgram& program, Record record, CutShort cutShort)
{
    const int count = OperationCount(program);
    size_t offset = ProgramHeaderSize;
    for (int i = 0; i < count; ++i) {
        const bool recordFits = program.size - offset >= size_t(RecordSize);
        const uint8_t* bytes = program.bytes + offset;
        const bool isBitmap = recordFits && bytes[0] == BitmapOpcode;
        if (!recordFits || (isBitmap && program.size - offset - RecordSize < size_t(BitmapDataSize))) {
            cutShort(i);
            return;
        }
        offset += RecordSize;
        const uint8_t* data = nullptr;
        if (isBitmap) {
            data = program.bytes + offset;
            offset += BitmapDataSize;
        }
        record(i, bytes, data);
    }
}

void ExecuteIfValid(const uint8_t* record, const uint8_t* data)
{
    if (record[1] < LayerCount && ParametersInRange(record)) ExecuteRecord(record, data);
}

// Steps through the records of a program with a valid header, one progress
// step each; runs them only when execute is set. Records cut short are
// reported in one call.
void WalkRecords(const TextureProgram& program, bool execute)
{
    const int count = OperationCount(program);
    ForEachRecord(
        program,
        [&](int, const uint8_t* record, const uint8_t* data) {
            if (stopping) return;
            if (execute) ExecuteIfValid(record, data);
            ++progressDone;
            ReportProgress();
        },
        [&](int i) {
            progressDone += count - i;
            ReportProgress();
        });
}

void ClearWorkBuffers()
{
    std::fill(ScratchA(), ScratchA() + LayerPixels, 0u);
    std::fill(ScratchB(), ScratchB() + LayerPixels, 0u);
    for (int n = 0; n < LayerCount; ++n) Clear(n);
}

// Copies layer 0 into fresh memory whose pages are made present in one call
// first: touched one by one, each page's first write costs about 12
// microseconds on some virtual machines, about twice what this call costs.
void TakeResult(std::vector<uint32_t>& result)
{
    result.reserve(LayerPixels);
    PrefaultPages(result.data(), LayerPixels * sizeof(uint32_t));
    result.assign(Layer(0), Layer(0) + LayerPixels);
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
    ClearWorkBuffers();
    if (!HasHeader(program)) return;

    WalkRecords(program, true);
    std::memcpy(result, Layer(0), LayerPixels * sizeof(uint32_t));
    if (cacheEnabled) WriteCacheFile(Layer(0));
}

namespace {

// A program that runs on whichever thread takes it first.
struct Job {
    const TextureProgram* program = nullptr;
    std::vector<uint32_t>* result = nullptr;
    std::vector<std::vector<uint32_t>*> copies; // later entries with the same program
    int recordsDone = 0;                        // records run so far
    bool finished = false;                      // result written
};

// One progress call, made once recordsNeeded records of its job have run.
struct Step {
    size_t job = 0;
    int recordsNeeded = 0;
    int steps = 0;
};

// Distinct programs run side by side on every core; the calling thread takes
// its share and, between its own records, makes the progress calls whose
// records have run, in list order, so the bar moves as it always did.
class SharedRun {
public:
    std::vector<Job> jobs;
    std::vector<Step> steps;
    std::atomic<bool> outOfMemory{false}; // a result could not be allocated

    // Runs the next job nobody has taken; false when none is left. The
    // thread's work buffers must be ready.
    bool runNextJob(const std::function<void()>& betweenRecords)
    {
        const size_t j = nextJob_.fetch_add(1);
        if (j >= jobs.size()) return false;
        Job& job = jobs[j];
        ClearWorkBuffers();
        int done = 0;
        ForEachRecord(
            *job.program,
            [&](int i, const uint8_t* record, const uint8_t* data) {
                if (stopping) return;
                ExecuteIfValid(record, data);
                done = i + 1;
                publish(job, done, false);
                betweenRecords();
            },
            [](int) {});
        if (stopping) {
            publish(job, done, true);
            return true;
        }
        // The result's memory is first touched here, on the thread that ran
        // the program: page faults cost about as much as a small program, and
        // this way they overlap the other threads' work instead of all
        // falling on the calling thread before any program starts.
        try {
            for (std::vector<uint32_t>* result : job.copies) TakeResult(*result);
            TakeResult(*job.result);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        publish(job, done, true);
        return true;
    }

    // Calling thread only: every progress call whose records have run.
    void reportReady()
    {
        while (!stopping && nextStepReady()) {
            progressDone += steps[nextStep_].steps;
            ++nextStep_;
            ReportProgress();
        }
    }

    // Calling thread only: reports the remaining steps as they become ready
    // and returns when every job has finished (or stopped).
    void finish()
    {
        for (;;) {
            reportReady();
            std::unique_lock<std::mutex> lock(mutex_);
            const bool allFinished = std::all_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.finished; });
            // Stopped: only the jobs still running a record are waited for.
            if (allFinished && (nextStep_ == steps.size() || stopping)) return;
            if (stopping || !readyLocked()) changed_.wait(lock);
        }
    }

private:
    std::atomic<size_t> nextJob_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t nextStep_ = 0;

    void publish(Job& job, int records, bool finished)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job.recordsDone = records;
            job.finished = finished;
        }
        changed_.notify_all();
    }

    bool readyLocked() const
    {
        return nextStep_ < steps.size() && jobs[steps[nextStep_].job].recordsDone >= steps[nextStep_].recordsNeeded;
    }

    bool nextStepReady()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return readyLocked();
    }
};

void RunInTurn(const TextureProgram* programs, std::vector<std::vector<uint32_t>>& results)
{
    for (size_t i = 0; i < results.size(); ++i) RunTextureProgram(programs[i], results[i].data());
}

void RunOnAllCores(const TextureProgram* programs, std::vector<std::vector<uint32_t>>& results)
{
    const size_t count = results.size();
    constexpr size_t NoJob = size_t(-1);
    SharedRun run;
    std::vector<size_t> jobOf(count, NoJob);
    for (size_t i = 0; i < count; ++i) {
        const TextureProgram& program = programs[i];
        if (!HasHeader(program)) continue;
        // A program that already ran gives the same texture again: its steps
        // follow the earlier run's records.
        for (size_t earlier = 0; earlier < i && jobOf[i] == NoJob; ++earlier)
            if (jobOf[earlier] != NoJob && SamePrograms(programs[earlier], program)) jobOf[i] = jobOf[earlier];
        if (jobOf[i] == NoJob) {
            jobOf[i] = run.jobs.size();
            Job job;
            job.program = &program;
            job.result = &results[i];
            run.jobs.push_back(job);
        } else {
            run.jobs[jobOf[i]].copies.push_back(&results[i]);
        }
        const int operations = OperationCount(program);
        ForEachRecord(
            program,
            [&](int k, const uint8_t*, const uint8_t*) {
                run.steps.push_back({jobOf[i], k + 1, 1});
            },
            [&](int k) {
                run.steps.push_back({jobOf[i], k, operations - k});
            });
    }

    std::vector<std::thread> helpers;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helperCount = std::min(cores, run.jobs.size()) - (run.jobs.empty() ? 0 : 1);
    for (size_t h = 0; h < helperCount; ++h) {
        try {
            helpers.emplace_back([&run] {
                try {
                    if (!WorkBuffersReady()) InitGenerator();
                } catch (const std::bad_alloc&) {
                    return; // the other threads take this one's share
                }
                while (run.runNextJob([] {})) {}
                FreeWorkBuffers();
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    while (run.runNextJob([&run] { run.reportReady(); })) run.reportReady();
    run.finish();
    for (std::thread& helper : helpers) helper.join();
    if (run.outOfMemory) throw std::bad_alloc();

    // An entry without a program gives a black texture.
    for (size_t i = 0; i < count; ++i)
        if (jobOf[i] == NoJob) results[i].assign(LayerPixels, 0u);
}

}

std::vector<std::vector<uint32_t>> RunTexturePrograms(const TextureProgram* programs, ProgressFunction progress)
{
    std::vector<std::vector<uint32_t>> results;
    if (!programs) return results;
    if (!WorkBuffersReady()) InitGenerator();
    progressFunction = progress;
    stopping = false;

    // The first entry always counts as a program, even a null one.
    size_t count = 1;
    while (programs[count - 1].bytes && programs[count].bytes) ++count;
    progressTotal = 0;
    progressDone = 0;
    for (size_t i = 0; i < count; ++i) progressTotal += OperationCount(programs[i]);

    // The cache numbers its files in the order programs run, so with the
    // cache on every program runs in turn on this thread.
    if (cacheEnabled) {
        results.assign(count, std::vector<uint32_t>(LayerPixels, 0u));
        RunInTurn(programs, results);
    } else {
        results.resize(count);
        RunOnAllCores(programs, results);
    }

    progressTotal = 0;
    progressDone = 0;
    progressFunction = nullptr;
    FreeWorkBuffers();
    if (stopping) {
        stopping = false;
        // What a stopped program left is not its texture.
        for (std::vector<uint32_t>& result : results)
            if (result.size() != size_t(LayerPixels)) result.clear();
    }
    return results;
}

void StopTexturePrograms()
{
    stopping = true;
}
