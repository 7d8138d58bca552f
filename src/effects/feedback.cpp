#include "effects/feedback.h"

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
void RenderIntoFeedback(void (*drawScene)(), bool blendPrevious)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glViewport(0, 0, FeedbackSize, FeedbackSize);

    drawScene();
    MarkFramePhase(FramePhase::Feedback);

    // 0.6 x the previous picture + 0.4 x the new scene.
    if (blendPrevious) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, PreviousPictureWeight);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glBindTexture(GL_TEXTURE_2D, feedbackName);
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

    glBindTexture(GL_TEXTURE_2D, feedbackName);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, FeedbackSize, FeedbackSize, 0);

    glViewport(0, 0, displayMode.width, displayMode.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}
} // namespace

void RenderWithFeedback(void (*drawScene)())
{
    RenderIntoFeedback(drawScene, true);
}

void RenderIntoFeedbackStraight(void (*drawScene)())
{
    RenderIntoFeedback(drawScene, false);
}

void ClearFeedbackTexture()
{
    if (feedbackName == 0) return;
    const std::vector<unsigned char> black = BlackPicture();
    glBindTexture(GL_TEXTURE_2D, feedbackName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FeedbackSize, FeedbackSize, GL_RGB, GL_UNSIGNED_BYTE, black.data());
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
}
