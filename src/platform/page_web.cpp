#include "platform/page.h"

#include <emscripten.h>

// The page's script (web/index.html) defines Module.vexilorShowState and
// Module.vexilorShowPicture; without them (another page) nothing happens.

bool InPage()
{
    return true;
}

void PublishShowState(const char* state, double musicTime, double loading)
{
    // clang-format off
    EM_ASM({
        if (Module.vexilorShowState) Module.vexilorShowState(UTF8ToString($0), $1, $2);
    }, state, musicTime, loading);
    // clang-format on
}

void ShowPictureOnPage(int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return;
    // clang-format off
    EM_ASM({
        if (Module.vexilorShowPicture)
            Module.vexilorShowPicture($0, $1, HEAPU8.subarray($2, $2 + $0 * $1 * 4));
    }, width, height, rgba.data());
    // clang-format on
}

void OfferDownload(const std::string& path)
{
    // clang-format off
    EM_ASM({
        const path = UTF8ToString($0);
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([FS.readFile(path)], {type: 'image/png'}));
        link.download = path.substring(path.lastIndexOf('/') + 1);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    }, path.c_str());
    // clang-format on
}
