#include "scenes/twist/twist.h"

#include "platform/gl.h"
#include "platform/gl_extensions.h"
#include "scenes/twist/strip_scissor.h"
#include "scenes/twist/strip_scissor_array.h"
#include "shell/show_state.h"

namespace {
TwistPath twistPath = TwistPath::Fastest;
TwistPath lastFramePath = TwistPath::Plain;
StripBatch stripBatch;
StripScissorArray scissorArray;
bool scissorArrayTried = false;

// The batched strips need fog coordinates (OpenGL 1.4 or EXT_fog_coord).
bool DriverHasFogCoordinates()
{
    return GlVersionAtLeast(1, 4) || HasGlExtension("GL_EXT_fog_coord");
}

// The scissor boxes cover columns 0..width-1 and the batch clips only rows,
// so it stands in for the scissor only where the viewport is the window.
bool ViewportIsTheWindow()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == displayMode.width &&
           viewport[3] == displayMode.height;
}

void PointArraysAt(const StripVertices& vertices)
{
    glVertexPointer(4, GL_FLOAT, 0, vertices.positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, vertices.texCoords.data());
    glFogCoordPointer(GL_FLOAT, 0, vertices.fogCoords.data());
}

// The strip loop's picture from one vertex array; leaves the scissor box and
// the matrices as the loop does. The last run's texture stays bound.
void DrawBatchedTwist(const TwistShape& shape, float phase)
{
    TwistView view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    // The caller has checked that the viewport is the window.
    view.viewportY = 0;
    view.viewportHeight = displayMode.height;
    BuildStripBatch(shape.boxes.data(), int(shape.boxes.size()), view, phase, displayMode.height, stripBatch);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glFogi(GL_FOG_COORDINATE_SOURCE, GL_FOG_COORDINATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_FOG_COORDINATE_ARRAY);
    PointArraysAt(stripBatch.triangles);
    for (const StripBatch::Run& run : stripBatch.runs) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    PointArraysAt(stripBatch.nearCut);
    scissorArray.draw(stripBatch.nearCut, stripBatch.nearCutRuns, displayMode.width, displayMode.height);
    glDisableClientState(GL_FOG_COORDINATE_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFogi(GL_FOG_COORDINATE_SOURCE, GL_FRAGMENT_DEPTH);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    // The plain loop leaves the last strip's scissor box behind.
    const ScissorBox last = StripScissorBox(StripCount, displayMode.width, displayMode.height);
    glScissor(last.x, last.y, last.width, last.height);
}
} // namespace

void SetTwistPath(TwistPath path)
{
    twistPath = path;
}

TwistPath LastTwistPath()
{
    return lastFramePath;
}

void PrepareTwist(TwistShape& shape)
{
    shape.batched = twistPath != TwistPath::Plain && DriverHasFogCoordinates();
    if (shape.batched && twistPath == TwistPath::Fastest && !scissorArrayTried) {
        scissorArrayTried = true;
        scissorArray.create();
    }
}

bool TwistBatchedThisFrame(const TwistShape& shape)
{
    return shape.batched && ViewportIsTheWindow();
}

void DrawTwist(const TwistShape& shape, float phase, bool batched)
{
    lastFramePath = !batched ? TwistPath::Plain : scissorArray.ready() ? TwistPath::Fastest : TwistPath::Batched;
    if (batched)
        DrawBatchedTwist(shape, phase);
    else
        DrawScanlineTwist(shape.list, phase);
}

void DrawScanlineTwist(unsigned list, float phase)
{
    const int width = displayMode.width;
    const int height = displayMode.height;
    glEnable(GL_SCISSOR_TEST);
    for (int i = 1; i <= StripCount; ++i) {
        glPushMatrix();
        const ScissorBox box = StripScissorBox(i, width, height);
        glScissor(box.x, box.y, box.width, box.height);
        glRotatef(StripTwistDegrees(i, phase), 0.0f, 1.0f, 0.0f);
        glCallList(list);
        glPopMatrix();
    }
    glDisable(GL_SCISSOR_TEST);
}

void ResetTwist()
{
    lastFramePath = TwistPath::Plain;
    scissorArray.forget();
    scissorArrayTried = false;
}
