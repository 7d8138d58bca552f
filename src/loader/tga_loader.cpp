#include "loader/tga_loader.h"

#include <algorithm>
#include <new>

#include "loader/data_paths.h"
#include "platform/data_file.h"
#include "platform/gl.h"
#include "platform/message.h"

namespace {
constexpr size_t HeaderSize = 18;

// The driver refuses textures beyond its size limit; such a picture would
// otherwise leave an incomplete texture that draws white.
bool DriverAcceptsSize(const TgaImage& image)
{
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, image.bitsPerPixel / 8, image.width, image.height, 0, image.pixelFormat,
                 GL_UNSIGNED_BYTE, nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    return proxyWidth != 0;
}
}

bool LoadTgaTexture(TgaImage& image, const std::string& path)
{
    image.pixels = {};
    DataFile file;
    // The box keeps the show's own words; the stderr line adds the file and why.
    auto fail = [&](const char* text, const char* caption = "ERROR") {
        image.pixels = {};
        ShowMessage(text, caption, file.describe());
        return false;
    };
    if (!file.open(ResolveDataPath(path))) return fail("Could not open texture file");

    // The header first: a picture that claims more than the file holds, or
    // one the driver cannot take, is refused before its pixels are read.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(file.size(), HeaderSize)));
    if (!file.readAt(0, bytes.data(), bytes.size())) return fail("Could not read file header");
    TgaFailure failure;
    bool runLength = false;
    if (!ReadTgaHeader(bytes.data(), bytes.size(), image, &runLength, &failure))
        return fail(failure.text, failure.caption);
    // A file too small to hold the pixels it claims gets the message for
    // data that is not there, whatever size it claims: known from its size
    // alone, before anything is read or allocated. "Too large" is for a
    // picture whose data is really there.
    if (file.size() < TgaBytesAtLeast(bytes.data(), bytes.size())) return fail("Could not read image data");
    if (!DriverAcceptsSize(image)) return fail("Picture too large for this OpenGL driver");
    const uint64_t needed = TgaBytesNeeded(bytes.data(), bytes.size());

    // Read once, into the buffer that becomes the pixels.
    const uint64_t length = std::min(file.size(), needed);
    try {
        bytes.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return fail("Could not allocate memory for image");
    }
    if (!file.readAt(HeaderSize, bytes.data() + HeaderSize, bytes.size() - HeaderSize))
        return fail("Could not read image data");
    if (!DecodeTga(std::move(bytes), image, &failure)) return fail(failure.text, failure.caption);

    glGenTextures(1, &image.textureName);
    glBindTexture(GL_TEXTURE_2D, image.textureName);
    glTexImage2D(GL_TEXTURE_2D, 0, image.bitsPerPixel / 8, image.width, image.height, 0, image.pixelFormat,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    image.pixels = {};
    return true;
}
