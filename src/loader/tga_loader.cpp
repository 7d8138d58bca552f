#include "loader/tga_loader.h"

#include <cstdio>
#include <memory>

#include "loader/data_paths.h"
#include "loader/file_bytes.h"
#include "platform/message.h"
#include "shell/gl.h"

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The driver refuses textures beyond its size limit; such a picture would
// otherwise leave an incomplete texture that draws white.
bool DriverAcceptsSize(const TgaImage& image)
{
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, image.bitsPerPixel / 8, image.width, image.height, 0,
                 image.pixelFormat, GL_UNSIGNED_BYTE, nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    return proxyWidth != 0;
}
}

bool LoadTgaTexture(TgaImage& image, const std::string& path)
{
    std::vector<uint8_t> bytes;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(ResolveDataPath(path).c_str(), "rb"));
        if (!file) {
            showMessage("Could not open texture file", "ERROR");
            return false;
        }
        ReadFileBytes(file.get(), 18, bytes);
        ReadFileBytes(file.get(), TgaBytesNeeded(bytes.data(), bytes.size()), bytes);
    }

    TgaFailure failure;
    const bool decoded = DecodeTga(bytes.data(), bytes.size(), image, &failure);
    bytes = {};
    if (!decoded) {
        showMessage(failure.text, failure.caption);
        return false;
    }
    if (!DriverAcceptsSize(image)) {
        image.pixels = {};
        showMessage("Picture too large for this OpenGL driver", "ERROR");
        return false;
    }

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
