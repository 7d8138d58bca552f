#include "effects/feedback.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gl.h"
#include "shell/frame_phases.h"
#include "shell/show_state.h"

namespace {

constexpr int FeedbackSize = 512;
constexpr float PreviousPictureWeight = 0.6f;

GLuint feedbackName = 0;

// One quad over (0, 0)..(w, h) in a y-down ortho, texture upright.
void DrawUprightQuad(float w, float h)
{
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

void RenderIntoTexture(void (*drawScene)(), GLuint texture)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glViewport(0, 0, FeedbackSize, FeedbackSize);

    drawScene();
    MarkFramePhase(FramePhase::Feedback);

    // 0.6 x the previous picture + 0.4 x the new scene.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, PreviousPictureWeight);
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

    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, FeedbackSize, FeedbackSize, 0);

    glViewport(0, 0, displayMode.width, displayMode.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}

} // namespace

void RenderWithFeedback(void (*drawScene)())
{
    if (bounded) RenderIntoTexture(drawScene, upperName);
    RenderIntoTexture(drawScene, feedbackName);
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
    bounded = false;
}
