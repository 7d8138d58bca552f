/*
 * Encodes top-down RGBA pictures as RGB PNGs in memory with stb_image_write, then writes them
 * through WriteWholeFile. The size check runs before anything is allocated.
 */
#include "platform/png_writer.h"

#include <climits>
#include <vector>

#include "platform/output_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {
// stb hands the encoded PNG over in chunks; each one is appended to the vector passed as context.
void Append(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* from = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size);
}
}

// For 4096x2160, (4096*3+1)*2160 is 26,544,240, well below INT_MAX/2, so it is encodable.
bool PngSizeEncodable(int width, int height)
{
    // Rows of 3 bytes a pixel plus a filter byte, and the compressed stream,
    // must stay below INT_MAX; half of it leaves room for what does not compress.
    return width > 0 && height > 0 && (int64_t(width) * 3 + 1) * height < INT_MAX / 2;
}

bool EncodePng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>* png)
{
    png->clear();
    if (!rgba || !PngSizeEncodable(width, height)) return false;
    // The alpha byte of each pixel is dropped.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    // width*3 cannot overflow after the size check. A failed encode clears any bytes already
    // appended.
    if (!stbi_write_png_to_func(Append, png, width, height, 3, rgb.data(), width * 3)) png->clear();
    return !png->empty();
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error, bool* replaced)
{
    // This is checked here as well as in EncodePng, so this case gets its own message with the
    // size.
    if (!rgba || !PngSizeEncodable(width, height)) {
        if (error)
            *error = path + ": a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                     " cannot be written as PNG";
        return false;
    }
    std::vector<uint8_t> png;
    if (!EncodePng(width, height, rgba, &png)) {
        if (error) *error = path + ": the PNG could not be encoded";
        return false;
    }
    // The file appears under its name only once every byte is written.
    return WriteWholeFile(path, png.data(), png.size(), error, replaced);
}
