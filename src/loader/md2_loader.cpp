/*
 * Connects the GL-free MD2 reader to the data folder and to GL. LoadMd2 resolves the show's name
 * and opens the file, then lets ReadMd2 pull bytes through a source backed by that DataFile. A
 * missing file or a BadHeader result is turned into the show's message box. DrawMd2Frame hands
 * each decoded run to immediate-mode GL as a strip or a fan.
 */
#include "loader/md2_loader.h"

#include "loader/data_paths.h"
#include "platform/data_file.h"
#include "platform/gl.h"
#include "platform/message.h"

namespace {
constexpr const char* ErrorCaption = "MD2 : Error ...";
}

bool LoadMd2(Md2Model& model, const std::string& path)
{
    model = Md2Model{};
    DataFile file;
    // The box keeps the show's own words; the stderr line adds the file and why.
    if (!file.open(ResolveDataPath(path))) {
        ShowMessage("MD2 : File not found!", ErrorCaption, file.describe());
        return false;
    }
    // The lambda holds file by reference, so source is only valid while file is open inside this
    // function.
    const Md2Source source{file.size(), [&file](uint64_t offset, void* destination, size_t count) {
                               return file.readAt(offset, destination, count);
                           }};
    switch (ReadMd2(source, model)) {
    case Md2ReadResult::Ok: return true;
    case Md2ReadResult::BadHeader: ShowMessage("MD2 : Invalide Header!", ErrorCaption, file.describe()); return false;
    // Allocation failure returns false without a message box, with the model already reset by
    // ReadMd2.
    case Md2ReadResult::OutOfMemory: return false;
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
