#include "effects/block_scene.h"

#include "effects/feedback.h"
#include "effects/mesh.h"
#include "loader/md2_loader.h"
#include "platform/gl.h"
#include "shell/show_state.h"

namespace {

constexpr float SkyRadius = 100.0f;
constexpr int SkySegments = 40;
constexpr int SkyRings = 10;
constexpr float SkyScale = 4.5f;
constexpr float SpinStepX = 3.1f;
constexpr float SpinStepY = 2.2f;
constexpr float SpinStepZ = 4.1f;
constexpr int BlockFrame = 0;
constexpr int BlockDivisor = 20;

// The six steps from the centre block to its neighbours along the axes.
constexpr float BlockSteps[6][3] = {
    {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 10.0f},  {-5.0f, 0.0f, -5.0f},
    {10.0f, 0.0f, 0.0f}, {-5.0f, -5.0f, 0.0f}, {0.0f, 10.0f, 0.0f},
};

bool blockSceneReady = false; // the scene's GL state and camera are set
bool blockSceneMade = false;  // the sky sphere, block model and feedback texture exist
Mesh skySphere;
float spinX = 0.0f;
float spinY = 0.0f;
float spinZ = 0.0f;
Md2Model blockModel;
bool trailsPending = false;
TrailStart trailStart = TrailStart::Black;

void DrawBlock()
{
    DrawMd2Frame(blockModel, BlockFrame, BlockDivisor);
}

void SetUpBlockScene()
{
    if (blockSceneReady) return;
    if (!blockSceneMade) {
        skySphere = CreateMesh();
        BuildSphere(skySphere, SkyRadius, SkySegments, SkyRings);
        skySphere.textured = true;
    }
    camera.fovY = 100.0f;
    glDisable(GL_FOG);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    if (!blockSceneMade) {
        CreateFeedbackTexture();
        LoadMd2(blockModel, "Data/block1.md2");
        blockSceneMade = true;
    } else {
        // Set up again after a rewind: made once, bound as making it left it.
        glBindTexture(GL_TEXTURE_2D, FeedbackTextureName());
    }
    blockSceneReady = true;
}

void AdvanceSpin()
{
    spinX += SpinStepX;
    spinY += SpinStepY;
    spinZ += SpinStepZ;
}

// Draws at the current spin: bounded trails draw each frame twice.
void DrawBlocksAndSky()
{
    gluLookAt(0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glPushMatrix();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -2.0f);
    glDisable(GL_LIGHTING);

    skySphere.scale[0] = skySphere.scale[1] = skySphere.scale[2] = SkyScale;
    skySphere.translation[2] = 0.0f;
    skySphere.texture = textureTable.images[0];
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawMesh(skySphere);
    glPopMatrix();

    glRotatef(spinX * 0.5f, spinX, 0.0f, 0.0f);
    glRotatef(spinY * 0.5f, 0.0f, spinY, 0.0f);
    glRotatef(spinZ * 0.5f, 0.0f, 0.0f, spinZ);
    glTranslatef(0.0f, 0.0f, -2.0f);

    // Image 09 projected from the viewer's side by the default eye-linear
    // generation; the red colour keeps only its red channel.
    glBindTexture(GL_TEXTURE_2D, textureTable.images[8]);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    DrawBlock();
    for (const auto& step : BlockSteps) {
        glTranslatef(step[0], step[1], step[2]);
        DrawBlock();
    }
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}

} // namespace

void DrawBlockScene()
{
    SetUpBlockScene();
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    AdvanceSpin();
    if (trailsPending && trailStart == TrailStart::Bounded) StartBoundedFeedback();
    if (trailsPending && trailStart == TrailStart::Black) ClearFeedbackTexture();
    RenderWithFeedback(DrawBlocksAndSky);
    trailsPending = false;
    ShowFeedbackTexture();
}

void SetBlockSpinAfterFrames(int frames)
{
    spinX = spinY = spinZ = 0.0f;
    for (int i = 0; i < frames; ++i) AdvanceSpin();
}

void StartTrailsOnNextFrame(TrailStart start)
{
    trailsPending = true;
    trailStart = start;
}

void SettleTrails()
{
    SettleBoundedFeedback();
}

void RewindBlockScene()
{
    blockSceneReady = false;
    spinX = spinY = spinZ = 0.0f;
    SettleBoundedFeedback();
    // The next frame blends with black, as with the texture freshly made.
    StartTrailsOnNextFrame(TrailStart::Black);
}

void ResetBlockScene()
{
    trailsPending = false;
    blockSceneReady = false;
    blockSceneMade = false;
    skySphere = Mesh{};
    spinX = spinY = spinZ = 0.0f;
    blockModel = Md2Model{};
    ForgetFeedbackTexture();
}
