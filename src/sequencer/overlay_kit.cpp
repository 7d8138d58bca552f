#include "sequencer/overlay_kit.h"

#include "effects/layer_program.h"
#include "platform/gl.h"
#include "shell/frame_phases.h"
#include "shell/show_state.h"

namespace {
constexpr float ScreenWidth = 640.0f;
constexpr float ScreenHeight = 480.0f;
constexpr int ScrollImage = 9;
constexpr int TintTexture = 9;
constexpr float ScrollSpeed = 10.0f; // image heights per second of tickTime

// Texture 0 (nothing loaded, or a number outside the table) draws untextured.
unsigned ImageTexture(int image)
{
    return image >= 1 && image <= ImageCount ? textureTable.images[image - 1] : 0u;
}

bool skipInvisibleLayers = true;
int skippedLayers = 0;

bool BlendIs(GLenum source, GLenum destination)
{
    GLint sourceRgb = 0, sourceAlpha = 0, destinationRgb = 0, destinationAlpha = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &sourceRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha);
    glGetIntegerv(GL_BLEND_DST_RGB, &destinationRgb);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &destinationAlpha);
    return GLenum(sourceRgb) == source && GLenum(sourceAlpha) == source && GLenum(destinationRgb) == destination &&
           GLenum(destinationAlpha) == destination;
}

// A full-window layer costs a texture fetch and a blend for every pixel. One
// whose colour (GL clamps it to 0..1, and the texture only scales it) leaves
// every pixel as it is draws nothing: alpha 0 under the alpha blend, black
// with alpha 0 under the screen blend.
bool LeavesPixelsAsTheyAre(float r, float g, float b, float a)
{
    if (!glIsEnabled(GL_BLEND)) return false;
    if (glIsEnabled(GL_TEXTURE_2D)) {
        GLint mode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        if (mode != GL_MODULATE) return false;
    }
    if (a <= 0.0f && BlendIs(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)) return true;
    return r <= 0.0f && g <= 0.0f && b <= 0.0f && a <= 0.0f && BlendIs(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
}

// One quad from (x0, y0) at the top left to (x1, y1) at the bottom right, with
// t running from tTop at the top edge to tBottom at the bottom edge.
void Quad(float x0, float y0, float x1, float y1, float tTop, float tBottom, float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
    if (skipInvisibleLayers && LeavesPixelsAsTheyAre(r, g, b, a)) {
        glTexCoord2f(0.0f, tBottom); // the current texture coordinate the quad would leave
        ++skippedLayers;
        return;
    }
    const bool program = BindLayerProgram();
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, tTop);
    glVertex2f(x0, y0);
    glTexCoord2f(1.0f, tTop);
    glVertex2f(x1, y0);
    glTexCoord2f(1.0f, tBottom);
    glVertex2f(x1, y1);
    glTexCoord2f(0.0f, tBottom);
    glVertex2f(x0, y1);
    glEnd();
    if (program) UnbindLayerProgram();
}
}

void SetInvisibleLayersSkipped(bool skip)
{
    skipInvisibleLayers = skip;
}

int SkippedLayerCount()
{
    return skippedLayers;
}

void UseScreenBlend()
{
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
}

void UseAlphaBlend()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Begin2D()
{
    MarkFramePhase(FramePhase::Layers);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    UseAlphaBlend();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, ScreenWidth, ScreenHeight, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void End2D()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawImage(int image, float x, float y, float r, float g, float b, float a)
{
    glBindTexture(GL_TEXTURE_2D, ImageTexture(image));
    Quad(x, y, x + ScreenWidth, y + ScreenHeight, 1.0f, 0.0f, r, g, b, a);
}

void DrawImageStretched(int image, float x, float y, float growX, float growY, float r, float g, float b, float a)
{
    glBindTexture(GL_TEXTURE_2D, ImageTexture(image));
    Quad(x - growX, y - growY, x + growX + ScreenWidth, y + growY + ScreenHeight, 1.0f, 0.0f, r, g, b, a);
}

void DrawTintLayer(float r, float g, float b, float a)
{
    glBindTexture(GL_TEXTURE_2D, textureTable.generated[TintTexture - 1]);
    Quad(0.0f, 0.0f, ScreenWidth, ScreenHeight, 1.0f, 0.0f, r, g, b, a);
}

void DrawScrollOverlay(float x, float y, float r, float g, float b, float a)
{
    const float shift = demoClock.tickTime * ScrollSpeed;
    glBindTexture(GL_TEXTURE_2D, ImageTexture(ScrollImage));
    Quad(x, y, x + ScreenWidth, y + ScreenHeight, shift + 1.0f, shift, r, g, b, a);
}

void DrawWhiteVeil(float alpha)
{
    glDisable(GL_TEXTURE_2D);
    UseAlphaBlend();
    Quad(0.0f, 0.0f, ScreenWidth, ScreenHeight, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, alpha);
    glEnable(GL_TEXTURE_2D);
}
