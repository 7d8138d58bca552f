#include <cstdint>
#include <cstdlib>

#include "loader/md2_model.h"

// Any bytes as a model file, then every run of its first frames walked; the
// frame index and divisor come from the input too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Md2Model model;
    if (ReadMd2(data, size, model) != Md2ReadResult::Ok) {
        if (!model.commands.empty() || !model.frames.empty()) std::abort();
        return 0;
    }
    const int divisor = size > 0 && data[size - 1] ? data[size - 1] : 20;
    for (int frame = -1; frame < 3; ++frame) {
        ForEachMd2Run(model, frame, divisor, [](bool, const Md2Vertex* vertices, int count) {
            if (count < 1 || count > Md2RunCapacity) std::abort();
            volatile float sum = 0;
            for (int i = 0; i < count; ++i) sum = sum + vertices[i].x + vertices[i].y + vertices[i].z;
        });
    }
    return 0;
}
