/*
 * Draws two tunnel scenes and the textured box the flights also use. The box tunnel looks from the
 * origin down +z through two long boxes that scroll their textures and roll about z: an inner one
 * tinted by the sound level, and an outer one blended over it. The winding tunnel is a 30 by 12
 * grid of quads through points recomputed each frame. Each scene applies its one-time state on its
 * first frame and again after ResetTunnels.
 */
#include "scenes/tunnels.h"

#include <cmath>

#include "base/same_math.h"
#include "platform/gl.h"
#include "scenes/box_faces.h"
#include "scenes/winding_tunnel_points.h"
#include "shell/camera.h"
#include "shell/show_state.h"

namespace {

constexpr int WindingColumns = 30;
constexpr int WindingRingGaps = 12;
constexpr int WindingWhiteColumns = 25;
// Each quad's texture spans 0.083, just under the 1/12 step between neighbouring quads.
constexpr float WindingQuadStep = 0.083f;

bool boxTunnelReady = false;
bool windingTunnelReady = false;

// One GL_QUADS batch of the box face table; s runs from s0 to s0 + S on every face.
void DrawBoxFaces(float x, float y, float z, float hx, float hy, float hz, float repeatS, float repeatT, float s0)
{
    // s0 shifts every face's texture along s, which is how the box tunnel scrolls.
    const float texCoords[4][2] = {{s0, 0.0f}, {s0 + repeatS, 0.0f}, {s0 + repeatS, repeatT}, {s0, repeatT}};
    glBegin(GL_QUADS);
    for (const auto& face : BoxFaces) {
        for (int c = 0; c < 4; ++c) {
            glTexCoord2f(texCoords[c][0], texCoords[c][1]);
            glVertex3f(x + face[c][0] * hx, y + face[c][1] * hy, z + face[c][2] * hz);
        }
    }
    glEnd();
}

// The GL state both tunnels' set-ups leave: black clear colour, no fog or
// lighting, depth test and texturing on, no texture-coordinate generation,
// blending on.
void SetTunnelState()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
}

void SetUpBoxTunnel()
{
    // Set once: every frame puts the eye at the origin, so the view runs down +z along the boxes'
    // long axis.
    camera.target[0] = 0.0f;
    camera.target[1] = 0.0f;
    camera.target[2] = 10.0f;
    SetTunnelState();
    boxTunnelReady = true;
}

void SetUpWindingTunnel()
{
    camera.fovY = 100.0f;
    SetTunnelState();
    TunnelTexture = textureTable.generated[0];
    windingTunnelReady = true;
}

} // namespace

void DrawTexturedBox(float x, float y, float z, float hx, float hy, float hz, float repeatS, float repeatT,
                     unsigned texture)
{
    // Also called while flights.cpp compiles its display lists, so these binds are recorded there
    // too.
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawBoxFaces(x, y, z, hx, hy, hz, repeatS, repeatT, 0.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawBoxTunnel()
{
    const float time = demoClock.tickTime;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!boxTunnelReady) SetUpBoxTunnel();

    camera.eye[0] = camera.eye[1] = camera.eye[2] = 0.0f;
    // Swings between 60 and 120 degrees: at time π/4 it is 120.
    camera.fovY = 90.0f + 30.0f * SameSin(2.0f * time);
    SetProjectionAndCamera();

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    const float level = demoClock.soundLevel;
    glColor4f(level, level, level, level);
    glRotatef(180.0f * SameSin(time), 0.0f, 0.0f, 1.0f);

    // The inner box glows with the music, blended with whatever function the caller left.
    glBindTexture(GL_TEXTURE_2D, textureTable.generated[1]);
    // Not switched back on anywhere in this function.
    glDisable(GL_DEPTH_TEST);
    DrawBoxFaces(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 10.0f, 1.0f, 0.5f, 0.1f * time);

    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, textureTable.images[0]);
    // Each result is the outer box's colour plus whatever lies under it scaled by one minus that
    // colour.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    DrawBoxFaces(0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 12.0f, 1.0f, 1.0f, 0.2f * time);

    glEnable(GL_TEXTURE_2D);
}

void DrawWindingTunnel()
{
    const float time = demoClock.tickTime;
    // No clear here, unlike the box tunnel: the quads draw over whatever the frame already holds.
    if (!windingTunnelReady) SetUpWindingTunnel();
    glShadeModel(GL_SMOOTH);

    camera.eye[0] = camera.eye[1] = camera.eye[2] = 0.0f;
    camera.target[0] = 10.0f + SameCos(1.2f * time);
    camera.target[1] = SameCos(1.06f * time + 1.0f);
    camera.target[2] = SameSin(1.2f * time);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);
    SetProjectionAndCamera();

    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CW);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, TunnelTexture);

    // Kept between frames and refilled each frame; the loop reads p[j][i] for j up to 12 and i up
    // to 30, so 13 by 31 points are needed.
    static WindingTunnelPoints points;
    ComputeWindingTunnelPoints(time, points);

    // The texture slides along the tunnel by 2 in t per unit of tickTime; column i starts i/12
    // further on.
    const float along = 2.0f * time;
    glBegin(GL_QUADS);
    for (int i = 0; i < WindingColumns; ++i) {
        // The far end darkens: grey 0.9 down to 0.5 over the last five columns.
        const float grey = i < WindingWhiteColumns ? 1.0f : 1.0f - 0.1f * float(i - (WindingWhiteColumns - 1));
        glColor3f(grey, grey, grey);
        const float t0 = along + float(i) / 12.0f;
        for (int j = 0; j < WindingRingGaps; ++j) {
            const float s0 = float(j) / 12.0f;
            glTexCoord2f(s0, t0);
            glVertex3fv(points.p[j][i]);
            glTexCoord2f(s0 + WindingQuadStep, t0);
            glVertex3fv(points.p[j + 1][i]);
            glTexCoord2f(s0 + WindingQuadStep, t0 + WindingQuadStep);
            glVertex3fv(points.p[j + 1][i + 1]);
            glTexCoord2f(s0, t0 + WindingQuadStep);
            glVertex3fv(points.p[j][i + 1]);
        }
    }
    glEnd();

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void ResetTunnels()
{
    // The next frame of each scene redoes its set-up.
    boxTunnelReady = false;
    windingTunnelReady = false;
}
