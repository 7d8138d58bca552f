#include <cstdint>
#include <cstdlib>

#include "loader/tga_decoder.h"

// Any bytes: decoding either fails with a message and no pixels, or yields
// exactly width x height pixels of the declared depth.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TgaImage image;
    TgaFailure failure;
    if (DecodeTga(data, size, image, &failure)) {
        const size_t expected = size_t(image.width) * image.height * (image.bitsPerPixel / 8);
        if (image.pixels.size() != expected || expected == 0) std::abort();
    } else if (!failure.text || !failure.caption || !image.pixels.empty()) {
        std::abort();
    }
    if (TgaBytesNeeded(data, size) < 18) std::abort();
    return 0;
}
