#include "loader/md2_loader.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "loader/data_paths.h"
#include "loader/file_bytes.h"
#include "platform/message.h"
#include "shell/gl.h"

namespace {
constexpr const char* ErrorCaption = "MD2 : Error ...";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
}

bool LoadMd2(Md2Model& model, const std::string& path)
{
    model = Md2Model{};
    std::vector<uint8_t> bytes;
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(ResolveDataPath(path).c_str(), "rb"));
        if (!file) {
            showMessage("MD2 : File not found!", ErrorCaption);
            return false;
        }
        ReadFileBytes(file.get(), Md2HeaderSize, bytes);
        ReadFileBytes(file.get(), Md2BytesNeeded(bytes.data(), bytes.size()), bytes);
    }
    switch (ReadMd2(bytes.data(), bytes.size(), model)) {
    case Md2ReadResult::Ok:
        return true;
    case Md2ReadResult::BadHeader:
        showMessage("MD2 : Invalide Header!", ErrorCaption);
        return false;
    case Md2ReadResult::OutOfMemory:
        return false;
    }
    return false;
}

void DrawMd2Frame(const Md2Model& model, int frameIndex, int divisor)
{
    ForEachMd2Run(model, frameIndex, divisor, [](bool strip, const Md2Vertex* vertices, int count) {
        glBegin(strip ? GL_TRIANGLE_STRIP : GL_TRIANGLE_FAN);
        for (int i = 0; i < count; ++i) glVertex3fv(&vertices[i].x);
        glEnd();
    });
}
