#include "capture/render_frame.h"

#include <cstdio>

#include "capture/offline_show.h"
#include "platform/png_writer.h"

int RenderFrameToPng(double t, int width, int height, const std::string& outPath)
{
    OfflineShow show;
    std::string error;
    if (!show.start(OfflineOptions{width, height}, &error)) {
        std::fprintf(stderr, "vexilor: cannot render off screen: %s\n", error.c_str());
        return 1;
    }
    const auto pixels = show.renderAt(t);
    if (pixels.empty() || !WritePng(outPath, show.width(), show.height(), pixels.data())) {
        std::fprintf(stderr, "vexilor: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
