/*
 * Both entry points start an OfflineShow at the requested size, take renderAt(t) and hand the
 * pixels on, to a PNG file or to the page. Any failure ends with exit code 1.
 */
#include "capture/render_frame.h"

#include <cstdio>

#include "capture/offline_show.h"
#include "platform/message.h"
#include "platform/page.h"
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
    bool replaced = false;
    if (pixels.empty() || !WritePng(outPath, show.width(), show.height(), pixels.data(), &error, &replaced)) {
        // An empty picture is reported by its path alone, since renderAt gives no reason.
        std::fprintf(stderr, "vexilor: cannot write %s\n", pixels.empty() ? outPath.c_str() : error.c_str());
        return 1;
    }
    // Replacing an existing file is not an error, only a note on stderr.
    if (replaced) std::fprintf(stderr, "vexilor: replaced the earlier %s\n", outPath.c_str());
    return 0;
}

int RenderFrameToPage(double t, int width, int height)
{
    OfflineShow show;
    std::string error;
    if (!show.start(OfflineOptions{width, height}, &error)) {
        // Message boxes still work here: start turns them off only after the context exists.
        ShowMessage("The show cannot draw on this page: " + error + ".", "Error!");
        return 1;
    }
    const auto pixels = show.renderAt(t);
    if (pixels.empty()) {
        SetMessageBoxesEnabled(true); // the offline show turned them off: the page shows this one
        ShowMessage("The show drew no picture for " + std::to_string(t) + " s.", "Error!");
        return 1;
    }
    ShowPictureOnPage(show.width(), show.height(), pixels);
    return 0;
}
