/*
 * Draws two flights through textured boxes, the mast and four pillars, each inside a large
 * textured sphere under black exponential fog. Each variant builds its sphere, a display list of
 * its boxes and a twist table of the same boxes once (made), and applies its GL state whenever
 * ready is false. RewindFlights therefore repeats only the state, and ResetFlights repeats both.
 * Each frame DrawFlight clears and records the camera, then DrawView asks the twist whether it
 * batches and orders sphere and boxes to match.
 */
#include "scenes/flights.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "base/same_math.h"
#include "effects/mesh.h"
#include "platform/gl.h"
#include "scenes/tunnels.h"
#include "scenes/twist/twist.h"
#include "shell/show_state.h"

namespace {

struct Box {
    float centre[3];
    float half[3];
    float repeatS, repeatT;
    // One-based: 1 picks textureTable.generated[0] and 4 picks generated[3].
    int generatedTexture; // N of generated texture N
};

// One tall column (half height 20) with six bars through it at heights ±2.5, ±7.5 and ±12.5,
// alternating between the x and z axes.
constexpr Box MastBoxes[] = {
    {{0.0f, 0.0f, 0.0f}, {2.0f, 20.0f, 2.0f}, 2.0f, 1.0f, 4},
    {{0.0f, 2.5f, 0.0f}, {20.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 1},
    {{0.0f, -2.5f, 0.0f}, {20.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 1},
    {{0.0f, 7.5f, 0.0f}, {1.0f, 1.0f, 20.0f}, 1.0f, 1.0f, 1},
    {{0.0f, -7.5f, 0.0f}, {1.0f, 1.0f, 20.0f}, 1.0f, 1.0f, 1},
    {{0.0f, 12.5f, 0.0f}, {20.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 1},
    {{0.0f, -12.5f, 0.0f}, {20.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 1},
};

// Four columns shaped like the mast's, one at each corner (±2.5, ±2.5) of a square round the y
// axis.
constexpr Box PillarBoxes[] = {
    {{2.5f, 0.0f, 2.5f}, {2.0f, 20.0f, 2.0f}, 2.0f, 1.0f, 4},
    {{-2.5f, 0.0f, 2.5f}, {2.0f, 20.0f, 2.0f}, 2.0f, 1.0f, 4},
    {{-2.5f, 0.0f, -2.5f}, {2.0f, 20.0f, 2.0f}, 2.0f, 1.0f, 4},
    {{2.5f, 0.0f, -2.5f}, {2.0f, 20.0f, 2.0f}, 2.0f, 1.0f, 4},
};

constexpr float SphereRadius = 10.0f;
constexpr int SphereSegments = 40;
constexpr int SphereRings = 10;
// Built with radius 10 and drawn scaled by 4.5, the sphere reaches 45 from its centre.
constexpr float SphereScale = 4.5f;
constexpr float FogDensity = 0.025f;

struct Variant {
    bool ready = false; // the variant's GL state is set
    bool made = false;  // its sphere, display list and twist exist
    Mesh sphere;
    TwistShape twist;
};

Variant mast;
Variant pillars;

template <size_t N>
void MakeVariant(Variant& variant, const Box (&boxes)[N])
{
    variant.sphere = CreateMesh();
    BuildSphere(variant.sphere, SphereRadius, SphereSegments, SphereRings);
    variant.sphere.textured = true;
    variant.sphere.texture = textureTable.generated[1];

    // Compiled only, so nothing is drawn here; each DrawTexturedBox call, texture binds included,
    // is recorded. twist.boxes gets the same boxes with resolved textures, so the list and the
    // batched path draw the same geometry.
    variant.twist.list = glGenLists(1);
    glNewList(variant.twist.list, GL_COMPILE);
    variant.twist.boxes.clear();
    for (const Box& box : boxes) {
        const unsigned texture = textureTable.generated[box.generatedTexture - 1];
        DrawTexturedBox(box.centre[0], box.centre[1], box.centre[2], box.half[0], box.half[1], box.half[2], box.repeatS,
                        box.repeatT, texture);
        variant.twist.boxes.push_back({{box.centre[0], box.centre[1], box.centre[2]},
                                       {box.half[0], box.half[1], box.half[2]},
                                       box.repeatS,
                                       box.repeatT,
                                       texture});
    }
    glEndList();
    PrepareTwist(variant.twist);
    variant.made = true;
}

template <size_t N>
void SetUpVariant(Variant& variant, const Box (&boxes)[N])
{
    // Built once per variant; the state below is applied again after each RewindFlights. Fog is
    // left alone because DrawView switches it on every frame.
    if (!variant.made) MakeVariant(variant, boxes);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    variant.ready = true;
}

void DrawSphere(const Variant& variant, float time)
{
    glPushMatrix();
    // 16 degrees per unit of tickTime from a start of 10: at time 1 the angle is 26 degrees.
    glRotatef(0.2f * time * 80.0f + 10.0f, 1.0f, 0.5f, 0.3f);
    DrawMesh(variant.sphere);
    glPopMatrix();
}

// The view with orbit angle a, twist phase b, look-at x c and eye distance d;
// layout picks the eye and centre row (the pillars always use row 0).
void DrawView(Variant& variant, int layout, bool isMast, float a, float b, float c, float d)
{
    const float time = demoClock.tickTime;
    SetFlightFog(0.0f, 5.0f, FogDensity);
    glPushMatrix();

    // DrawFlight passes a = 0, so h = 0 and the eye is always (0, 0, d) = (0, 0, 10); row 0 looks
    // at about (c, 0, 4.90), row 1 lifts that to y = 3, row 2 to y = 5 with z = 4 cos 1.2 ≈ 1.45.
    const float h = a / 2.0f;
    switch (layout) {
    case 1:
        gluLookAt(19.0f * SameSin(h), 10.0f * SameSin(a), d * SameCos(h), c, 3.0f * SameCos(0.5555556f * a),
                  5.0f * SameCos(h + 0.2f), 0.0, 1.0, 0.0);
        break;
    case 2:
        gluLookAt(14.0f * SameSin(h), 8.0f * SameSin(a), d * SameCos(h), c, 5.0f * SameCos(a), 4.0f * SameCos(h + 1.2f),
                  0.0, 1.0, 0.0);
        break;
    default:
        gluLookAt(19.0f * SameSin(h), 10.0f * SameSin(a), d * SameCos(h), c, 0.0f, 5.0f * SameCos(h + 0.2f), 0.0, 1.0,
                  0.0);
        break;
    }

    variant.sphere.scale[0] = variant.sphere.scale[1] = variant.sphere.scale[2] = SphereScale;
    variant.sphere.translation[2] = 0.0f;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Batched, the sphere goes last, so that the boxes in front of it spare
    // its shading there. It lies farther out than any box reaches (radius 45
    // round the origin, every box corner within 30 of it), so the picture is the same.
    const bool batched = TwistBatchedThisFrame(variant.twist);
    if (!batched) DrawSphere(variant, time);

    glPushMatrix();
    // Layout 0 shifts the mast 5 along x and tilts it 77 degrees about z, layout 1 shifts it 4 and
    // swings it up to 180 degrees with the clock, and layout 2 only tilts it. Other layouts and
    // the pillars stay put; the inner push and pop keep this off the later sphere.
    if (isMast) {
        if (layout == 0) {
            glTranslatef(5.0f, 0.0f, 0.0f);
            glRotatef(77.0f, 0.0f, 0.0f, 1.0f);
        } else if (layout == 1) {
            glTranslatef(4.0f, 0.0f, 0.0f);
            glRotatef(180.0f * SameSin(time), 0.0f, 0.0f, 1.0f);
        } else if (layout == 2) {
            glRotatef(77.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    DrawTwist(variant.twist, b, batched);
    glPopMatrix();
    if (batched) {
        DrawSphere(variant, time);
        // The loop's boxes unbind their textures at the end.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glPopMatrix();
}

template <size_t N>
void DrawFlight(Variant& variant, const Box (&boxes)[N], int layout, bool isMast)
{
    const float time = demoClock.tickTime;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!variant.ready) SetUpVariant(variant, boxes);
    glShadeModel(GL_SMOOTH);

    // Recorded for a window resize; the flight itself draws through the
    // projection already loaded.
    camera.eye[0] = camera.eye[1] = camera.eye[2] = 0.0f;
    camera.target[0] = 10.0f + SameCos(1.2f * time);
    camera.target[1] = SameCos(1.06f * time + 1.0f);
    camera.target[2] = SameSin(1.2f * time);
    camera.fovY = 100.0f;

    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);
    glLoadIdentity();
    glDisable(GL_BLEND);
    // The twist phase is half the clock: at time 4 it is 2.
    DrawView(variant, layout, isMast, 0.0f, 0.5f * time, 0.0f, 10.0f);
}

} // namespace

void SetFlightFog(float start, float end, float density)
{
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // In GL_EXP mode the fog factor is e^(-density · distance): at density 0.025 a point 40 away
    // keeps about 0.37 of its colour, the rest going to black.
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogfv(GL_FOG_COLOR, black);
    glFogf(GL_FOG_DENSITY, density);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glEnable(GL_FOG);
}

void DrawBlockFlight()
{
    // FlightLayout is read on every call, so a change shows at the next frame.
    DrawFlight(mast, MastBoxes, FlightLayout, true);
}

void DrawPillarFlight()
{
    DrawFlight(pillars, PillarBoxes, 0, false);
}

void RewindFlights()
{
    mast.ready = false;
    pillars.ready = false;
}

void ResetFlights()
{
    // Fresh variants have both flags false, so the next frame rebuilds sphere, list and twist in
    // the current context.
    mast = Variant{};
    pillars = Variant{};
    ResetTwist();
}
