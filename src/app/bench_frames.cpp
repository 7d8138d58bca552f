#include "app/bench_frames.h"

#include <cstdio>

int BenchFrames(const std::vector<FrameSize>&)
{
    std::fputs("vexilor: --bench-frames is not built yet\n", stderr);
    return 1;
}
