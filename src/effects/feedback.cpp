#include "effects/feedback.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "effects/layer_program.h"
#include "platform/gl.h"
#include "shell/frame_phases.h"
#include "shell/frame_pixels.h"
#include "shell/show_state.h"

namespace {

constexpr int FeedbackSize = 512;
constexpr float PreviousPictureWeight = 0.6f;

GLuint feedbackName = 0;

// One quad over (0, 0)..(w, h) in a y-down ortho, texture upright.
void DrawUprightQuad(float w, float h)
{
    const bool program = BindLayerProgram();
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(w, h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(w, 0.0f);
    glEnd();
    if (program) UnbindLayerProgram();
}

std::vector<unsigned char> BlackPicture()
{
    return std::vector<unsigned char>(size_t(FeedbackSize) * FeedbackSize * 3, 0);
}

} // namespace

void CreateFeedbackTexture()
{
    const std::vector<unsigned char> black = BlackPicture();
    glGenTextures(1, &feedbackName);
    glBindTexture(GL_TEXTURE_2D, feedbackName);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, FeedbackSize, FeedbackSize, 0, GL_RGB, GL_UNSIGNED_BYTE, black.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

namespace {
// While bounded, the trails are drawn twice: into the feedback texture from a
// black start and into this one from a white start.
GLuint upperName = 0;
bool bounded = false;

std::vector<unsigned char> TexturePicture(GLuint name)
{
    std::vector<unsigned char> picture = BlackPicture();
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, picture.data());
    return picture;
}

// Clears colour and depth over the whole framebuffer; in a frame drawn only
// for its feedback picture, over the feedback region alone: nothing else of
// it is seen, and the scissor test is left as it was.
void ClearForFeedback()
{
    if (FramePixelsShown()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, FeedbackSize, FeedbackSize);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissor) glDisable(GL_SCISSOR_TEST);
}

// Draws `texture` over the feedback region, the depth test off: blended at
// 0.6 over what is there (the previous picture over the new scene), or opaque.
void DrawOverRegion(GLuint texture, bool blended)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, PreviousPictureWeight);
    } else {
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, texture);
    glLoadIdentity();
    glOrtho(0.0, FeedbackSize, FeedbackSize, 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawUprightQuad(float(FeedbackSize), float(FeedbackSize));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glPopMatrix();
}

void CopyRegionInto(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, FeedbackSize, FeedbackSize, 0);
}

// While bounded, the scene's own picture, so that it is drawn once for both trails.
GLuint sceneName = 0;

// Draws the scene into the feedback region and, for each texture in turn,
// blends that texture's previous picture over the scene and copies the
// result back into it. Leaves the viewport on the whole window, the colour
// and depth buffers cleared and the modelview at identity.
void RenderIntoTextures(void (*drawScene)(), const GLuint* textures, int count)
{
    BeginFeedbackPixels();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    ClearForFeedback();
    glLoadIdentity();
    glViewport(0, 0, FeedbackSize, FeedbackSize);

    drawScene();
    MarkFramePhase(FramePhase::Feedback);
    if (count > 1) {
        if (sceneName == 0) {
            glGenTextures(1, &sceneName);
            glBindTexture(GL_TEXTURE_2D, sceneName);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        CopyRegionInto(sceneName);
    }
    for (int i = 0; i < count; ++i) {
        // The scene again under the next picture: copied back texel for texel.
        if (i > 0) DrawOverRegion(sceneName, false);
        // 0.6 x the previous picture + 0.4 x the new scene.
        DrawOverRegion(textures[i], true);
        CopyRegionInto(textures[i]);
    }
    EndFeedbackPixels();

    glViewport(0, 0, displayMode.width, displayMode.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}

} // namespace

void RenderWithFeedback(void (*drawScene)())
{
    const GLuint both[2] = {upperName, feedbackName};
    if (bounded)
        RenderIntoTextures(drawScene, both, 2);
    else
        RenderIntoTextures(drawScene, &feedbackName, 1);
}

void ClearFeedbackTexture()
{
    if (feedbackName == 0) return;
    const std::vector<unsigned char> black = BlackPicture();
    glBindTexture(GL_TEXTURE_2D, feedbackName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FeedbackSize, FeedbackSize, GL_RGB, GL_UNSIGNED_BYTE, black.data());
}

void StartBoundedFeedback()
{
    if (feedbackName == 0) return;
    ClearFeedbackTexture();
    if (upperName == 0) {
        glGenTextures(1, &upperName);
        glBindTexture(GL_TEXTURE_2D, upperName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // White where frames are drawn; outside the window nothing is copied
    // back, so there it starts black like the feedback texture.
    std::vector<unsigned char> white = BlackPicture();
    for (int y = 0; y < std::min(FeedbackSize, displayMode.height); ++y)
        for (int x = 0; x < std::min(FeedbackSize, displayMode.width); ++x)
            for (int c = 0; c < 3; ++c) white[(size_t(y) * FeedbackSize + x) * 3 + c] = 255;
    glBindTexture(GL_TEXTURE_2D, upperName);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, FeedbackSize, FeedbackSize, 0, GL_RGB, GL_UNSIGNED_BYTE, white.data());
    glBindTexture(GL_TEXTURE_2D, feedbackName);
    bounded = true;
}

void SettleBoundedFeedback()
{
    if (!bounded) return;
    bounded = false;
    // A seek settles after its last frame: the next frame starts from the
    // texture that frame left bound, as in continuous play.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const std::vector<unsigned char> upper = TexturePicture(upperName);
    std::vector<unsigned char> picture = TexturePicture(feedbackName);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>((picture[i] + upper[i]) / 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FeedbackSize, FeedbackSize, GL_RGB, GL_UNSIGNED_BYTE, picture.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void ShowFeedbackTexture()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, feedbackName);
    glLoadIdentity();
    glOrtho(0.0, displayMode.width, displayMode.height, 0.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawUprightQuad(float(displayMode.width), float(displayMode.height));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

unsigned FeedbackTextureName()
{
    return feedbackName;
}

void ForgetFeedbackTexture()
{
    feedbackName = 0;
    upperName = 0;
    sceneName = 0;
    bounded = false;
}
