#include "loader/startup_loading.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "loader/music_channel.h"
#include "loader/tga_loader.h"
#include "platform/gl.h"
#include "platform/page.h"
#include "shell/frame_host.h"
#include "shell/show_state.h"
#include "texgen/texture_machine.h"
#include "texgen/texture_programs.h"

namespace {
constexpr uint8_t GeneratedAlpha = 0x80;

struct BarColour {
    float r, g, b;
};
constexpr BarColour FrameWhite = {1.0f, 1.0f, 1.0f};
constexpr BarColour GapBlack = {0.0f, 0.0f, 0.0f};
constexpr BarColour TrackGrey = {0.3f, 0.3f, 0.3f};
constexpr BarColour Orange = {1.0f, 0.4f, 0.0f};
constexpr float TrackLeft = 13.0f;
constexpr float TrackLength = 614.0f;
// The share of the loading the page's progress gives the texture synthesis
// (the pictures that follow load in a moment).
constexpr double SynthesisShare = 0.9;

void Quad(const BarColour& colour, float x0, float x1, float y0, float y1)
{
    glColor4f(colour.r, colour.g, colour.b, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, 0.0f);
    glVertex3f(x1, y0, 0.0f);
    glVertex3f(x1, y1, 0.0f);
    glVertex3f(x0, y1, 0.0f);
    glEnd();
}

// While the loading runs, a bar frame is presented only when its pixels differ
// from the frame on screen, and at most once per display refresh: a present
// (scaled to a full screen) costs far more than the step it would show.
struct BarOnScreen {
    bool throttled = false; // inside RunStartupLoading
    bool shown = false;
    bool keyKnown = false; // key holds what the frame on screen shows
    long key[6] = {};
    std::chrono::steady_clock::time_point presentedAt;
};
BarOnScreen barOnScreen;

// What decides the bar's pixels: the viewport and the pixel columns the
// orange part covers (those whose centres lie inside it). False when an end
// lies so near a pixel centre that a rasteriser might round it either way.
bool BarKey(float orangeFrom, float orangeTo, long key[6])
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) key[i] = viewport[i];
    const double pixelsPerUnit = double(viewport[2]) / 640.0;
    const float ends[2] = {orangeFrom, orangeTo};
    for (int i = 0; i < 2; ++i) {
        const double fromCentre = double(ends[i]) * pixelsPerUnit - 0.5;
        if (std::fabs(fromCentre - std::round(fromCentre)) < 1.0 / 64.0) return false;
        key[4 + i] = long(std::ceil(fromCentre));
    }
    return true;
}

bool SameKey(const long a[6], const long b[6])
{
    for (int i = 0; i < 6; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The bar in a fixed 640 x 480 space (y up) stretched over the current
// viewport, so it keeps its place whatever the window size. The last frame
// of the loading is always presented.
void DrawProgressBar(float orangeFrom, float orangeTo, bool last = false)
{
    if (barOnScreen.throttled) {
        long key[6];
        const bool certain = BarKey(orangeFrom, orangeTo, key);
        if (barOnScreen.keyKnown && certain && SameKey(key, barOnScreen.key)) return;
        const double refresh = DisplayRefreshSeconds();
        const double sincePresent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - barOnScreen.presentedAt).count();
        if (barOnScreen.shown && !last && refresh > 0.0 && sincePresent < refresh) return;
        std::copy(key, key + 6, barOnScreen.key);
        barOnScreen.keyKnown = certain;
        barOnScreen.shown = true;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    Quad(FrameWhite, 10, 630, 230, 250);
    Quad(GapBlack, 11, 629, 231, 249);
    Quad(TrackGrey, 13, 627, 233, 247);
    Quad(Orange, orangeFrom, orangeTo, 233, 247);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    PresentFrame();
    barOnScreen.presentedAt = std::chrono::steady_clock::now();
}

void UploadGenerated(unsigned name, const std::vector<uint32_t>& pixels)
{
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, LayerSize, LayerSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// Stands in for a picture that failed to load: one black texel with alpha 0
// adds nothing under the alpha blend nor under the screen blend, where an
// incomplete texture object would draw white.
unsigned InvisibleTexture()
{
    const uint8_t texel[4] = {0, 0, 0, 0};
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}
}

void ShowSynthesisProgress(float fraction)
{
    if (ShowStopRequested()) {
        StopTexturePrograms();
        return;
    }
    PublishShowState("loading", 0.0, SynthesisShare * fraction);
    DrawProgressBar(TrackLeft, TrackLeft + TrackLength * fraction);
}

void ShowImageProgress(float fraction)
{
    PublishShowState("loading", 0.0, SynthesisShare + (1.0 - SynthesisShare) * fraction);
    DrawProgressBar(TrackLeft + TrackLength * fraction, TrackLeft + TrackLength, fraction >= 1.0f);
}

void ConvertGeneratedPixels(std::vector<uint32_t>& pixels)
{
    auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
    for (size_t i = 0; i < pixels.size(); ++i, bytes += 4) {
        const uint8_t first = bytes[0];
        bytes[0] = bytes[2];
        bytes[2] = first;
        bytes[3] = GeneratedAlpha;
    }
}

bool RunStartupLoading()
{
    cacheEnabled = false;
    fastSampling = false;
    barOnScreen = BarOnScreen{};
    barOnScreen.throttled = true;
    auto buffers = RunTexturePrograms(TextureProgramList, ShowSynthesisProgress);
    if (ShowStopRequested()) {
        barOnScreen = BarOnScreen{};
        return false;
    }

    glGenTextures(GeneratedTextureCount, textureTable.generated);
    for (int n = 0; n < GeneratedTextureCount; ++n) {
        // A missing or short result uploads black rather than leave an incomplete texture.
        if (size_t(n) >= buffers.size()) buffers.emplace_back();
        std::vector<uint32_t>& pixels = buffers[n];
        if (pixels.size() != size_t(LayerPixels)) pixels.assign(LayerPixels, 0u);
        ConvertGeneratedPixels(pixels);
        UploadGenerated(textureTable.generated[n], pixels);
        pixels = {};
    }
    buffers = {};

    unsigned invisible = 0;
    for (int nn = 1; nn <= ImageCount; ++nn) {
        if (ShowStopRequested()) {
            barOnScreen = BarOnScreen{};
            return false;
        }
        char path[16];
        std::snprintf(path, sizeof path, "data\\%02d.tga", nn);
        TgaImage image;
        if (LoadTgaTexture(image, path)) {
            textureTable.images[nn - 1] = image.textureName;
        } else {
            if (!invisible) invisible = InvisibleTexture();
            textureTable.images[nn - 1] = invisible;
        }
        ShowImageProgress(static_cast<float>(nn) / ImageCount);
    }

    barOnScreen = BarOnScreen{};
    StartMusic();
    loadingComplete = true;
    return true;
}
